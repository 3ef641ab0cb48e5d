/*
 * Runs poll, read and write through one retry loop, so that a signal arriving meanwhile does not
 * reach the caller as a failure. WaitFor tells when Read or Write can make progress on the
 * descriptor. MonotonicNow reads the clock that SleepUntil's deadlines are measured on.
 */
#include "device/io_posix.h"

#include <termios.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>

#include "device/raw_mode_posix.h"

namespace pelikor::io {

namespace {

template <typename Call>
auto RetryOnEintr(Call call) {
  for (;;) {
    auto r = call();
    if (r >= 0 || errno != EINTR) return r;
  }
}

}  // namespace

Wait WaitFor(int fd, short events, Clock::time_point deadline) {
  pollfd p{fd, events, 0};
  const int r = RetryOnEintr([&] {
    // Worked out afresh on each retry, so interruptions do not stretch the wait. Rounding up makes
    // 0.4 ms left a wait of 1; cut to 0, poll would return early with a timeout.
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now()).count();
    p.revents = 0;
    return ::poll(&p, 1, left > 0 ? static_cast<int>(left) : 0);
  });
  if (r < 0) return Wait::kError;
  if (r == 0) return Wait::kTimeout;
  // Wanted readiness wins over a hang-up reported with it, so bytes still buffered can be read
  // first.
  if (p.revents & events) return Wait::kReady;
  return Wait::kHangUp;
}

ssize_t Read(int fd, void* buf, std::size_t n) {
  return RetryOnEintr([&] { return ::read(fd, buf, n); });
}

ssize_t Write(int fd, const void* buf, std::size_t n) {
  return RetryOnEintr([&] { return ::write(fd, buf, n); });
}

std::chrono::nanoseconds MonotonicNow() {
  timespec now{};
  (void)::clock_gettime(CLOCK_MONOTONIC, &now);
  return std::chrono::seconds{now.tv_sec} + std::chrono::nanoseconds{now.tv_nsec};
}

void SleepUntil(std::chrono::nanoseconds deadline) {
  const auto s = std::chrono::duration_cast<std::chrono::seconds>(deadline);
  const timespec at{static_cast<time_t>(s.count()), static_cast<long>((deadline - s).count())};
  // clock_nanosleep returns the error instead of setting errno.
  while (::clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &at, nullptr) == EINTR) {
  }
}

SerialError MakeRaw(int fd) {
  termios t{};
  if (::tcgetattr(fd, &t) != 0) return {SerialErrc::kIoError, errno};
  SetRaw(t);
  if (::tcsetattr(fd, TCSANOW, &t) != 0) return {SerialErrc::kIoError, errno};
  return {};
}

}  // namespace pelikor::io
