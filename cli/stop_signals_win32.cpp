// Windows: the console's Ctrl+C and Ctrl+Break are the stop signals. The
// system runs the handler on a thread of its own; it only wakes the watcher,
// which requests the stop as on POSIX.

#define WIN32_LEAN_AND_MEAN
#define NOMINMAX
#include <windows.h>

#include "cli/stop_signals.h"

namespace pelikor::cli {

namespace {

// Set by the handler, for the one watcher there is.
HANDLE g_signalled = nullptr;

BOOL WINAPI OnConsoleEvent(DWORD event) {
  if (event != CTRL_C_EVENT && event != CTRL_BREAK_EVENT) return FALSE;  // closing: the default
  if (g_signalled) (void)::SetEvent(g_signalled);
  return TRUE;  // handled: the process goes on to stop between slots
}

}  // namespace

StopSignals::StopSignals(std::function<void()> on_first) {
  g_signalled = ::CreateEventW(nullptr, FALSE, FALSE, nullptr);
  (void)::SetConsoleCtrlHandler(OnConsoleEvent, TRUE);
  // Waits in short steps so that it can itself be stopped.
  watcher_ = std::jthread([this, on_first = std::move(on_first)](std::stop_token own) {
    while (!own.stop_requested()) {
      if (!g_signalled) {
        ::Sleep(50);
        continue;
      }
      if (::WaitForSingleObject(g_signalled, 50) != WAIT_OBJECT_0) continue;
      if (source_.request_stop() && on_first) on_first();
    }
  });
}

StopSignals::~StopSignals() {
  watcher_.request_stop();
  watcher_.join();
  // Ctrl+C is still taken, as the signals stay blocked on POSIX.
}

}  // namespace pelikor::cli
