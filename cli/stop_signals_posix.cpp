/*
 * Keeps the stop signals blocked and collects them with sigtimedwait, so the callback runs as
 * ordinary thread code and not inside a signal handler.
 */
#include "cli/stop_signals.h"

#include <signal.h>

#include <cerrno>
#include <ctime>

namespace pelikor::cli {

namespace {

sigset_t StopSet() {
  sigset_t set;
  sigemptyset(&set);
  sigaddset(&set, SIGINT);
  sigaddset(&set, SIGTERM);
  sigaddset(&set, SIGHUP);
  return set;
}

}  // namespace

StopSignals::StopSignals(std::function<void()> on_first) {
  const sigset_t set = StopSet();
  pthread_sigmask(SIG_BLOCK, &set, nullptr);
  // Waits in short steps so that it can itself be stopped.
  watcher_ = std::jthread([this, set, on_first = std::move(on_first)](std::stop_token own) {
    const timespec step{0, 50'000'000};
    while (!own.stop_requested()) {
      if (sigtimedwait(&set, nullptr, &step) < 0) continue;
      // request_stop is true just for the call that makes the request, so later signals are taken
      // silently.
      if (source_.request_stop() && on_first) on_first();
    }
  });
}

StopSignals::~StopSignals() {
  watcher_.request_stop();
  watcher_.join();
}

}  // namespace pelikor::cli
