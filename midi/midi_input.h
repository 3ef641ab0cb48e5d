#pragma once
// An open MIDI input port and the capture of SysEx messages from it.
//
// From the moment the port opens, whatever arrives waits here, in order,
// until a Capture takes it or DiscardPending drops it; at most 1 MiB waits,
// beyond that the oldest is dropped. Real-time clock and active sensing are
// dropped on arrival.

#include <chrono>
#include <cstddef>
#include <memory>
#include <optional>
#include <stop_token>
#include <string>
#include <string_view>
#include <vector>

#include "midi/capture_result.h"
#include "midi/midi_error.h"

namespace pelikor::midi {

class MidiInput {
 public:
  // Closes the port; on JACK waiting at most 2 s, or until the stop of the
  // system that opened it.
  ~MidiInput();
  MidiInput(const MidiInput&) = delete;
  MidiInput& operator=(const MidiInput&) = delete;

  // Waits for the next SysEx message, passing over all other traffic, and
  // tells how it ended (see SysexAssembler for what counts as broken):
  //   kCaptured - a whole message of at most limit bytes, F0 and F7 included;
  //   kTooLong  - a whole message longer than that, with its length;
  //   kBroken   - a message that began with F0 but is no valid SysEx;
  //   kTimedOut - timeout passed with no SysEx begun (nullopt: no timeout);
  //               one begun and not ended by then is kBroken, kNoEnd;
  //               (on ALSA, RtMidi holds a SysEx back until an F7 arrives,
  //               so one cut short shows only once a later message ends it);
  //   kStopped  - stop was requested (from any thread: the window's Escape).
  //               A message half received stays for the next Capture;
  //   kPortGone, kServerGone - on JACK: the port listened to, or the server,
  //               went away (found within a tenth of a second); a message
  //               half received then is kBroken, kNoEnd.
  // Blocks the calling thread until then: a window calls it from a worker.
  // One Capture at a time. Messages left over, from the same piece of input
  // as the one returned, go to the next Capture with the same limit.
  [[nodiscard]] CaptureResult Capture(std::size_t limit, std::optional<std::chrono::milliseconds> timeout,
                                      std::stop_token stop = {});

  // Drops everything that has arrived and not been captured, a message half
  // received included; for a capture of only what comes next. Not while a
  // Capture runs.
  void DiscardPending();

  // For a monitor, instead of Capture (never both on one port): the next
  // piece of input as it arrived, all traffic alike (real-time clock and
  // active sensing excepted), waiting at most wait; nullopt when nothing
  // came by then, on stop, or once gone() is true.
  [[nodiscard]] std::optional<std::vector<std::uint8_t>> NextPiece(std::chrono::milliseconds wait,
                                                                   std::stop_token stop = {});
  // On JACK: the port listened to, or the server, has gone away.
  [[nodiscard]] bool gone() const;

  // The port's name as the system lists it.
  [[nodiscard]] const std::string& name() const;

 private:
  friend class MidiSystem;
  struct Impl;
  explicit MidiInput(std::unique_ptr<Impl> impl);
  [[nodiscard]] static Opened<MidiInput> Open(MidiApi api, std::string_view port, std::stop_token stop);

  std::unique_ptr<Impl> impl_;
};

}  // namespace pelikor::midi
