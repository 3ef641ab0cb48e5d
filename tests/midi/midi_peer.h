#pragma once
// The other end of Pelikor's MIDI ports in the tests: a program with one
// port that sends to Pelikor and one that receives from it, as two JACK
// clients of the server JACK_DEFAULT_SERVER names.
//
// Made with libjack directly, not RtMidi: RtMidi closes a port before its
// client, and libjack's notification thread may then crash on the port just
// unregistered (seen about once in a thousand closes on a loaded machine).
// Closing the client alone stops that thread before the ports go.

#include <jack/jack.h>
#include <jack/midiport.h>

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace pelikor::midi::testing {

class MidiPeer {
 public:
  // The ports' names as JACK lists them.
  static constexpr const char* kSends = "peer-out:to_pelikor";
  static constexpr const char* kReceives = "peer-in:from_pelikor";

  MidiPeer() {
    Open(out_, "peer-out", "to_pelikor", JackPortIsOutput, &MidiPeer::ProcessOut);
    Open(in_, "peer-in", "from_pelikor", JackPortIsInput, &MidiPeer::ProcessIn);
  }
  ~MidiPeer() {
    for (const Client& c : {in_, out_})
      if (c.handle != nullptr) jack_client_close(c.handle);
  }
  // Empty once both ports are up; else why not, for any test framework to report.
  [[nodiscard]] const std::string& failure() const { return failure_; }
  MidiPeer(const MidiPeer&) = delete;
  MidiPeer& operator=(const MidiPeer&) = delete;

  // Goes out as one MIDI event in the server's next cycle, after those sent
  // before. Waits first (up to 10 s) until the port is connected in the graph
  // the server runs: JACK applies a new connection only from its next cycle,
  // and what goes out in the cycle before is lost.
  void Send(std::vector<std::uint8_t> message) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (out_.port != nullptr && jack_port_connected(out_.port) == 0 && std::chrono::steady_clock::now() < until)
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    std::lock_guard lock(mutex_);
    outgoing_.push_back(std::move(message));
  }

  // The next message Pelikor sent, waiting for it at most `limit`.
  std::optional<std::vector<std::uint8_t>> Receive(std::chrono::milliseconds limit = std::chrono::seconds(10)) {
    std::unique_lock lock(mutex_);
    if (!arrived_.wait_for(lock, limit, [&] { return !received_.empty(); })) return std::nullopt;
    auto m = std::move(received_.front());
    received_.pop_front();
    return m;
  }

  // The server's frame at which each message so far arrived, oldest first.
  [[nodiscard]] std::vector<jack_nframes_t> ArrivalFrames() {
    std::lock_guard lock(mutex_);
    return arrival_frames_;
  }
  // The mean distance between the last `count` arrivals, in seconds; 0 for fewer.
  [[nodiscard]] double MeanGapOfLast(std::size_t count) {
    const std::vector<jack_nframes_t> frames = ArrivalFrames();
    if (count < 2 || frames.size() < count) return 0;
    const jack_nframes_t first = frames[frames.size() - count];
    return double(frames.back() - first) / double(count - 1) / jack_get_sample_rate(in_.handle);
  }

 private:
  struct Client {
    jack_client_t* handle = nullptr;
    jack_port_t* port = nullptr;
  };

  // Fills c before the client runs: its process callback reads c.port.
  void Open(Client& c, const char* client, const char* port, unsigned long direction, JackProcessCallback process) {
    // The server refuses an open when a client it must tell of it does not
    // answer in 2 s, which a loaded machine can make happen: tried again.
    jack_status_t status{};
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while ((c.handle = jack_client_open(client, JackNoStartServer, &status)) == nullptr &&
           std::chrono::steady_clock::now() < until)
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    if (c.handle == nullptr) {
      failure_ += std::string("the peer's JACK client ") + client + " did not open (status " +
                  std::to_string(static_cast<int>(status)) + "); ";
      return;
    }
    c.port = jack_port_register(c.handle, port, JACK_DEFAULT_MIDI_TYPE, direction, 0);
    if (c.port == nullptr || jack_set_process_callback(c.handle, process, this) != 0 || jack_activate(c.handle) != 0)
      failure_ += std::string("the peer's JACK port ") + client + ":" + port + " did not come up; ";
  }

  // On the server's process thread: each queued message as one event.
  static int ProcessOut(jack_nframes_t frames, void* self) {
    auto* peer = static_cast<MidiPeer*>(self);
    void* buffer = jack_port_get_buffer(peer->out_.port, frames);
    jack_midi_clear_buffer(buffer);
    std::lock_guard lock(peer->mutex_);
    while (!peer->outgoing_.empty()) {
      const auto& m = peer->outgoing_.front();
      if (jack_midi_event_write(buffer, 0, m.data(), m.size()) != 0) break;  // full: the rest next cycle
      peer->outgoing_.pop_front();
    }
    return 0;
  }

  static int ProcessIn(jack_nframes_t frames, void* self) {
    auto* peer = static_cast<MidiPeer*>(self);
    void* buffer = jack_port_get_buffer(peer->in_.port, frames);
    const std::uint32_t count = jack_midi_get_event_count(buffer);
    if (count == 0) return 0;
    {
      std::lock_guard lock(peer->mutex_);
      const jack_nframes_t cycle = jack_last_frame_time(peer->in_.handle);
      for (std::uint32_t i = 0; i < count; ++i) {
        jack_midi_event_t event;
        if (jack_midi_event_get(&event, buffer, i) != 0) continue;
        peer->received_.emplace_back(event.buffer, event.buffer + event.size);
        peer->arrival_frames_.push_back(cycle + event.time);
      }
    }
    peer->arrived_.notify_all();
    return 0;
  }

  std::mutex mutex_;
  std::condition_variable arrived_;
  std::deque<std::vector<std::uint8_t>> outgoing_;
  std::deque<std::vector<std::uint8_t>> received_;
  std::vector<jack_nframes_t> arrival_frames_;
  Client out_, in_;
  std::string failure_;
};

}  // namespace pelikor::midi::testing
