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
  if (!g_signalled) return FALSE;  // nothing would hear it: the default
  (void)::SetEvent(g_signalled);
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
  // Sleeps until the event is set: by the handler, or by the destructor,
  // which thus ends it at once and no exit waits for it.
  watcher_ = std::jthread([this, on_first = std::move(on_first)](std::stop_token own) {
    if (!g_signalled) return;  // no event to wait on: Ctrl+C then ends the process as by default
    while (::WaitForSingleObject(g_signalled, INFINITE) == WAIT_OBJECT_0 && !own.stop_requested())
      if (source_.request_stop() && on_first) on_first();
  });
}

StopSignals::~StopSignals() {
  watcher_.request_stop();
  if (g_signalled) (void)::SetEvent(g_signalled);
  watcher_.join();
  // Ctrl+C is still taken, as the signals stay blocked on POSIX.
}

}  // namespace pelikor::cli
