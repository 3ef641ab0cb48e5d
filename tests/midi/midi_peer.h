#pragma once
// The other end of Pelikor's MIDI ports in the tests: a program with one
// port that sends to Pelikor and one that receives from it, made with RtMidi
// directly (only test code does that).

#include <RtMidi.h>

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace pelikor::midi::testing {

class MidiPeer {
 public:
  // The ports' names as JACK lists them.
  static constexpr const char* kSends = "peer-out:to_pelikor";
  static constexpr const char* kReceives = "peer-in:from_pelikor";

  MidiPeer() {
    in_.setCallback(&MidiPeer::Arrived, this);
    in_.ignoreTypes(false, false, false);
    in_.openVirtualPort("from_pelikor");
    out_.openVirtualPort("to_pelikor");
  }

  void Send(std::vector<std::uint8_t> message) { out_.sendMessage(&message); }

  // The next message Pelikor sent, waiting for it at most `limit`.
  std::optional<std::vector<std::uint8_t>> Receive(std::chrono::milliseconds limit = std::chrono::seconds(10)) {
    std::unique_lock lock(mutex_);
    if (!arrived_.wait_for(lock, limit, [&] { return !received_.empty(); })) return std::nullopt;
    auto m = std::move(received_.front());
    received_.pop_front();
    return m;
  }

 private:
  static void Arrived(double, std::vector<unsigned char>* message, void* self) {
    auto* peer = static_cast<MidiPeer*>(self);
    {
      std::lock_guard lock(peer->mutex_);
      peer->received_.emplace_back(message->begin(), message->end());
    }
    peer->arrived_.notify_all();
  }

  std::mutex mutex_;
  std::condition_variable arrived_;
  std::deque<std::vector<std::uint8_t>> received_;
  RtMidiIn in_{RtMidi::UNIX_JACK, "peer-in"};
  RtMidiOut out_{RtMidi::UNIX_JACK, "peer-out"};
};

}  // namespace pelikor::midi::testing
