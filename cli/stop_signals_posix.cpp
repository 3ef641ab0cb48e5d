#include "cli/stop_signals.h"

#include <pthread.h>
#include <signal.h>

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
  // Sleeps in sigwait until a signal comes; the destructor wakes it with one
  // of its own, sent to this thread alone, so that no exit waits for it.
  watcher_ = std::jthread([this, set, on_first = std::move(on_first)](std::stop_token own) {
    for (;;) {
      int taken = 0;
      if (sigwait(&set, &taken) != 0) continue;
      if (own.stop_requested()) return;
      if (source_.request_stop() && on_first) on_first();
    }
  });
}

StopSignals::~StopSignals() {
  watcher_.request_stop();
  (void)pthread_kill(watcher_.native_handle(), SIGHUP);
  watcher_.join();
}

}  // namespace pelikor::cli
