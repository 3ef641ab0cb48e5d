#pragma once
// One JACK client of Pelikor's own with one MIDI port, connected to one port
// of another program. Used instead of RtMidi's JACK side, which glues input
// events together until one ends in F7 (a SysEx cut short then never shows),
// and cannot tell whether a message it queued ever reached the server.
//
// Every call here may block while the server does not answer: callers run
// Open and Close through RunBounded. Send and the queries do not block.

#include <jack/jack.h>
#include <jack/ringbuffer.h>

#include "midi/midi_error.h"

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <stop_token>
#include <string>
#include <vector>

namespace pelikor::midi::backend {

// How long Connect waits for a cycle that carries the connection: a running
// server runs one in milliseconds; one that runs none this long has stopped.
inline constexpr std::chrono::milliseconds kConnectLimit{2000};

// The MIDI ports of a JACK server: those messages can be sent to, and those
// they can come from. Null when the server cannot be reached. May block.
struct JackPorts {
  std::vector<std::string> outputs, inputs;
};
[[nodiscard]] std::optional<JackPorts> ListJackPorts(const std::string& server);

class JackEndpoint {
 public:
  // Called on the server's process thread with each MIDI event that arrived.
  using OnEvent = std::function<void(std::span<const std::uint8_t>)>;

  // An active client on server with a port `local`: an input calling
  // on_event, or (on_event empty) an output. Null, with detail in English,
  // when any step fails.
  [[nodiscard]] static std::shared_ptr<JackEndpoint> Open(const std::string& server, const char* local,
                                                          OnEvent on_event, std::string& detail);
  // The MIDI ports of the server this port can connect to, as JACK names them.
  [[nodiscard]] std::vector<std::string> Peers() const;
  // Connects to the port called remote, or takes the connection as it is
  // when someone (a patchbay) made it first; returns once a cycle of this
  // client's has run with it in the server's graph, so that it carries
  // messages. Otherwise, with detail in English: kNoAnswer when the server
  // ran no cycle within kConnectLimit, kOpenFailed when it refused the
  // connection, the connection was gone again in every cycle till then, or
  // the server shut down. Once only.
  [[nodiscard]] MidiErrc Connect(const std::string& remote, std::string& detail);
  // Closes the client; when the server has gone, it is left open (libjack
  // crashes closing a client of a server that is gone). May block: bounded.
  ~JackEndpoint();
  JackEndpoint(const JackEndpoint&) = delete;
  JackEndpoint& operator=(const JackEndpoint&) = delete;

  // Output: puts message in the queue the next cycle empties; false when it
  // does not fit (64 KiB unsent: the server has stopped running).
  [[nodiscard]] bool Queue(std::span<const std::uint8_t> message);
  // Cycles the server has run this client's process callback, and messages
  // it could not put into the port's buffer.
  [[nodiscard]] std::uint64_t cycles() const { return cycles_.load(); }
  [[nodiscard]] std::uint64_t dropped() const { return dropped_.load(); }
  // Output: messages taken out of the queue in a cycle whose graph did not
  // connect this port to the one Connect named: they went nowhere, or
  // perhaps nowhere (the connection changing while the cycle ran).
  [[nodiscard]] std::uint64_t uncarried() const { return uncarried_.load(); }
  // The server shut the client down (it was killed or quit).
  [[nodiscard]] bool shut_down() const { return shut_down_.load(); }
  // The port is still connected to some other port.
  [[nodiscard]] bool connected() const;

 private:
  JackEndpoint() = default;
  static int Process(jack_nframes_t frames, void* self);
  // On the process thread: this cycle's graph connects the port to target_.
  [[nodiscard]] bool CarriedNow() const;
  static void ShutDown(void* self);

  jack_client_t* client_ = nullptr;
  jack_port_t* port_ = nullptr;
  bool input_ = false;
  OnEvent on_event_;
  jack_ringbuffer_t* queue_ = nullptr;  // output: [length (4 bytes), bytes] …
  std::atomic<std::uint64_t> cycles_{0};
  std::atomic<std::uint64_t> dropped_{0};
  std::atomic<std::uint64_t> uncarried_{0};
  // Set once, before has_target_; read by the process thread after it.
  std::string target_;
  std::atomic<bool> has_target_{false};
  std::atomic<std::uint64_t> carrying_cycles_{0};  // cycles whose graph connected the port to target_
  std::atomic<bool> shut_down_{false};
};

// Opens an endpoint and connects it to the port that text names (see
// ChoosePort among the ports it can connect to). Blocking: run it bounded
// (its own waits end within kConnectLimit, less than kOpenLimit).
struct JackOpened {
  std::shared_ptr<JackEndpoint> endpoint;  // null exactly when error is set
  MidiError error;
  std::string name;  // the port connected to, as JACK names it
};
[[nodiscard]] JackOpened OpenJackPort(const std::string& server, const std::string& text, const char* local,
                                      JackEndpoint::OnEvent on_event);

// Ends the endpoint on a thread of its own, waiting for that at most
// kCloseLimit or until stop.
void CloseJackPort(std::shared_ptr<JackEndpoint> endpoint, std::stop_token stop);

}  // namespace pelikor::midi::backend
