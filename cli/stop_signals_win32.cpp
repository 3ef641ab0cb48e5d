// Windows: the console's Ctrl+C and Ctrl+Break are the stop signals, and so
// is the console's closing (its window closed, the user logging off, the
// system shutting down). The system runs the handler on a thread of its own;
// it only wakes the watcher, which requests the stop as on POSIX.

#define WIN32_LEAN_AND_MEAN
#define NOMINMAX
#include <windows.h>

#include "cli/stop_signals.h"

namespace pelikor::cli {

namespace {

// Set by the handler, for the one watcher there is.
HANDLE g_signalled = nullptr;

BOOL WINAPI OnConsoleEvent(DWORD event) {
  const bool closing = event == CTRL_CLOSE_EVENT || event == CTRL_LOGOFF_EVENT || event == CTRL_SHUTDOWN_EVENT;
  if (event != CTRL_C_EVENT && event != CTRL_BREAK_EVENT && !closing) return FALSE;
  if (g_signalled) (void)::SetEvent(g_signalled);
  // The process ends as soon as this returns from a closing, whatever it was
  // doing, a slot half written included: wait instead, and the program ends
  // itself once the slot in progress is done. The system cuts the wait short
  // after its own time-out (5 s for a closed console).
  if (closing) ::Sleep(INFINITE);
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
