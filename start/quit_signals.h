#pragma once
// SIGTERM and SIGHUP as a request to end the window program as a close
// would: the signal only wakes the application's event loop (a self-pipe),
// and on_quit runs there, on the window's thread, where the program saves
// what it must and leaves its event loop. On Windows no such signal reaches
// a window program: nothing is watched (quit_signals_win32.cpp).

#include <QObject>

#include <functional>
#include <memory>

namespace pelikor::start {

class QuitSignals : public QObject {
 public:
  // Needs the application. on_quit runs once, at the first signal; later
  // ones are taken and ignored, so that a second SIGTERM cannot cut the
  // cleanup short. One watcher at a time.
  explicit QuitSignals(std::function<void()> on_quit);
  ~QuitSignals() override;  // the signals get their default action back
  QuitSignals(const QuitSignals&) = delete;
  QuitSignals& operator=(const QuitSignals&) = delete;

 private:
  struct Watch;
  std::unique_ptr<Watch> watch_;
};

}  // namespace pelikor::start
