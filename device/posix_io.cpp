/*
 * Puts poll, read and write behind one retry loop for interrupted calls; WaitFor reports
 * readiness, and Read and Write do the transfer.
 */
#include "device/posix_io.h"

#include <unistd.h>

#include <cerrno>

namespace pelikor::io {

namespace {

template <typename Call>
auto RetryOnEintr(Call call) {
  for (;;) {
    auto r = call();
    // errno counts only after a negative result; on success it may still hold an older EINTR.
    if (r >= 0 || errno != EINTR) return r;
  }
}

}  // namespace

Wait WaitFor(int fd, short events, Clock::time_point deadline) {
  pollfd p{fd, events, 0};
  const int r = RetryOnEintr([&] {
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now()).count();
    p.revents = 0;
    // A deadline already past gives 0, so poll checks once without waiting.
    return ::poll(&p, 1, left > 0 ? static_cast<int>(left) : 0);
  });
  if (r < 0) return Wait::kError;
  if (r == 0) return Wait::kTimeout;
  if (p.revents & events) return Wait::kReady;
  return Wait::kHangUp;
}

ssize_t Read(int fd, void* buf, std::size_t n) {
  return RetryOnEintr([&] { return ::read(fd, buf, n); });
}

ssize_t Write(int fd, const void* buf, std::size_t n) {
  return RetryOnEintr([&] { return ::write(fd, buf, n); });
}

}  // namespace pelikor::io
