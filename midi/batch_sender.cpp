/*
 * Keeps a deadline taken from each message's start, waits it out before the next, and leaves at
 * the first failed Send.
 */
#include "midi/batch_sender.h"

#include <condition_variable>
#include <mutex>

namespace pelikor::midi {

BatchOutcome SendBatch(MidiOutput& output, std::span<const std::vector<std::uint8_t>> messages,
                       std::chrono::milliseconds interval, std::stop_token stop,
                       const std::function<void(std::size_t)>& on_sent) {
  BatchOutcome outcome;
  std::chrono::steady_clock::time_point next{};
  for (const auto& message : messages) {
    if (outcome.sent > 0) {
      std::mutex mutex;
      std::condition_variable_any never;
      std::unique_lock lock(mutex);
      // Nothing notifies this and the predicate stays false, so only the deadline or a stop ends
      // the wait.
      never.wait_until(lock, stop, next, [] { return false; });
      if (stop.stop_requested()) {
        outcome.stopped = true;
        return outcome;
      }
    }
    const auto start = std::chrono::steady_clock::now();
    // With interval 100 ms, a 30 ms Send leaves 70 ms to wait.
    next = start + interval;
    outcome.error = output.Send(message);
    if (!outcome.error.ok()) return outcome;
    if (on_sent) on_sent(outcome.sent);
    // Raised after on_sent, which thus gets a zero-based index.
    ++outcome.sent;
  }
  return outcome;
}

}  // namespace pelikor::midi
