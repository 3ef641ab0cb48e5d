#pragma once
// Waiting, reading and writing on a non-blocking descriptor. EINTR is retried
// here and nowhere else.

#include <poll.h>
#include <sys/types.h>

#include <chrono>
#include <cstddef>

namespace pelikor::io {

using Clock = std::chrono::steady_clock;

enum class Wait { kReady, kTimeout, kHangUp, kError };

// Waits until fd is ready for events (POLLIN or POLLOUT) or deadline passes.
// kHangUp for POLLHUP/POLLERR/POLLNVAL without the wanted readiness.
[[nodiscard]] Wait WaitFor(int fd, short events, Clock::time_point deadline);

// read()/write() with EINTR retried. Return what the call returned; errno is kept.
[[nodiscard]] ssize_t Read(int fd, void* buf, std::size_t n);
[[nodiscard]] ssize_t Write(int fd, const void* buf, std::size_t n);

}  // namespace pelikor::io
