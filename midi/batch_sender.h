#pragma once
// Sends a batch of messages to one open output, in order, paced: the one
// loop both programs send slot messages through.

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>
#include <stop_token>
#include <vector>

#include "midi/midi_error.h"
#include "midi/midi_output.h"

namespace pelikor::midi {

struct BatchOutcome {
  std::size_t sent = 0;  // messages handed over, from the first
  // The failure of message `sent`, the rest then not sent; kStopped when a
  // stop ended its hand-over. ok() otherwise.
  MidiError error;
  // A stop came between two messages: the rest were not begun.
  bool stopped = false;
};

// Sends messages one after another, each once the one before has been
// handed over (MidiOutput::Send) and interval has passed since that one's
// start: messages start interval apart, however long a hand-over takes
// (one that takes longer is followed at once). on_sent(i) after message i
// was handed over. A stop cuts the pause short and ends the batch.
[[nodiscard]] BatchOutcome SendBatch(MidiOutput& output, std::span<const std::vector<std::uint8_t>> messages,
                                     std::chrono::milliseconds interval, std::stop_token stop,
                                     const std::function<void(std::size_t)>& on_sent = {});

}  // namespace pelikor::midi
