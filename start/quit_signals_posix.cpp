#include "start/quit_signals.h"

#include <QSocketNotifier>

#include <utility>

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

namespace pelikor::start {

namespace {

constexpr int kSignals[] = {SIGTERM, SIGHUP};

// The write end, for the handler; -1 while no watcher exists.
volatile sig_atomic_t write_end = -1;

extern "C" void OnSignal(int) {
  const int saved = errno;  // the interrupted code may be reading errno
  const int fd = write_end;
  if (fd >= 0) {
    const char byte = 1;
    (void)!::write(fd, &byte, 1);  // a full pipe already holds a wake-up
  }
  errno = saved;
}

}  // namespace

struct QuitSignals::Watch {
  int pipe_fds[2] = {-1, -1};
  std::unique_ptr<QSocketNotifier> notifier;
  bool quitting = false;
};

QuitSignals::QuitSignals(std::function<void()> on_quit) : watch_(std::make_unique<Watch>()) {
  if (::pipe2(watch_->pipe_fds, O_CLOEXEC | O_NONBLOCK) != 0) {
    std::perror("pelikor: pipe2");
    return;  // the signals keep their default action
  }
  write_end = watch_->pipe_fds[1];
  watch_->notifier = std::make_unique<QSocketNotifier>(watch_->pipe_fds[0], QSocketNotifier::Read);
  QObject::connect(watch_->notifier.get(), &QSocketNotifier::activated, this, [this, on_quit = std::move(on_quit)] {
    char bytes[64];
    while (::read(watch_->pipe_fds[0], bytes, sizeof bytes) > 0) {
    }
    if (std::exchange(watch_->quitting, true)) return;
    on_quit();
  });
  struct sigaction action {};
  action.sa_handler = OnSignal;
  ::sigemptyset(&action.sa_mask);
  // Blocking calls carry on: the loop sees the signal when it next runs.
  action.sa_flags = SA_RESTART;
  for (const int s : kSignals) (void)::sigaction(s, &action, nullptr);
}

QuitSignals::~QuitSignals() {
  if (watch_->pipe_fds[0] < 0) return;
  struct sigaction action {};
  action.sa_handler = SIG_DFL;
  ::sigemptyset(&action.sa_mask);
  for (const int s : kSignals) (void)::sigaction(s, &action, nullptr);
  write_end = -1;
  watch_->notifier.reset();
  ::close(watch_->pipe_fds[0]);
  ::close(watch_->pipe_fds[1]);
}

}  // namespace pelikor::start
