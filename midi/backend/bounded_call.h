#pragma once
// A call into a MIDI system that may never return (a JACK server that was
// stopped keeps its clients waiting without end), run with a time limit.
//
// The call runs on a thread of its own. When the limit passes, or stop is
// requested, the caller goes on and the thread is abandoned: it holds only
// what the call captured by value, so it touches nothing of the caller's
// whenever it wakes, if ever. A program that abandoned one must not run the
// process's static destructors under it (AbandonedCalls, and see the callers'
// exits).

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <optional>
#include <stop_token>
#include <thread>
#include <type_traits>
#include <utility>

namespace pelikor::midi::backend {

enum class CallEnd { kDone, kTimedOut, kStopped };

template <typename R>
struct Bounded {
  std::optional<R> value;  // set exactly when end is kDone
  CallEnd end = CallEnd::kDone;
};

// How many calls have been abandoned in this process so far.
[[nodiscard]] int AbandonedCalls();
void CountAbandoned();
// How many calls are running now, abandoned ones included: one ends when its
// call returns, if ever. A JACK client closing against a server that is then
// stopped holds the MIDI library's own lock for good, so whatever ends a
// server under its clients waits for this to reach 0 first.
[[nodiscard]] int CallsUnderWay();
void CountCallStarted();
void CountCallEnded();

// Runs f() (which must capture only by value) with at most limit to answer.
template <typename F>
[[nodiscard]] auto RunBounded(F f, std::chrono::milliseconds limit, std::stop_token stop)
    -> Bounded<std::invoke_result_t<F>> {
  using R = std::invoke_result_t<F>;
  struct State {
    std::mutex mutex;
    std::condition_variable_any done;
    std::optional<R> value;
  };
  auto state = std::make_shared<State>();
  CountCallStarted();
  std::thread([state, f = std::move(f)]() mutable {
    R r = f();
    {
      std::lock_guard lock(state->mutex);
      state->value.emplace(std::move(r));
      state->done.notify_all();
    }
    CountCallEnded();
  }).detach();
  std::unique_lock lock(state->mutex);
  if (state->done.wait_for(lock, stop, limit, [&] { return state->value.has_value(); }))
    return {std::move(state->value), CallEnd::kDone};
  CountAbandoned();
  return {std::nullopt, stop.stop_requested() ? CallEnd::kStopped : CallEnd::kTimedOut};
}

// How long an open, a listing or a close may take: a running server answers
// in milliseconds, a loaded one refuses a client for about 2 s at worst.
inline constexpr std::chrono::milliseconds kOpenLimit{5000};
inline constexpr std::chrono::milliseconds kCloseLimit{2000};

}  // namespace pelikor::midi::backend
