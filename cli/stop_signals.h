#pragma once
// SIGINT, SIGTERM and SIGHUP as a request to stop between slots: they are
// blocked in every thread and taken by one watching thread, which requests
// the stop and says so once. On Windows the console's Ctrl+C and Ctrl+Break
// are the signals (stop_signals_win32.cpp).

#include <functional>
#include <stop_token>
#include <thread>

namespace pelikor::cli {

class StopSignals {
 public:
  // Blocks the signals in the calling thread (and so in threads it starts
  // later): call before starting any. on_first runs on the watching thread
  // at the first signal.
  explicit StopSignals(std::function<void()> on_first);
  ~StopSignals();  // stops watching; the signals stay blocked
  StopSignals(const StopSignals&) = delete;
  StopSignals& operator=(const StopSignals&) = delete;

  [[nodiscard]] std::stop_token token() const { return source_.get_token(); }

 private:
  std::stop_source source_;
  std::jthread watcher_;
};

}  // namespace pelikor::cli
