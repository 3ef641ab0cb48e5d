#pragma once
// Waiting, reading and writing on a non-blocking POSIX descriptor, for the
// Linux serial platform and the simulator. EINTR is retried here and nowhere else.

#include <poll.h>
#include <sys/types.h>

#include <chrono>
#include <cstddef>

#include "device/serial_error.h"

namespace pelikor::io {

using Clock = std::chrono::steady_clock;

enum class Wait { kReady, kTimeout, kHangUp, kError };

// Waits until fd is ready for events (POLLIN or POLLOUT) or deadline passes.
// kHangUp for POLLHUP/POLLERR/POLLNVAL without the wanted readiness.
[[nodiscard]] Wait WaitFor(int fd, short events, Clock::time_point deadline);

// read()/write() with EINTR retried. Return what the call returned; errno is kept.
[[nodiscard]] ssize_t Read(int fd, void* buf, std::size_t n);
[[nodiscard]] ssize_t Write(int fd, const void* buf, std::size_t n);

// Sleeps until the monotonic clock reaches deadline (an absolute time, so a
// retried sleep does not add up its lateness).
[[nodiscard]] std::chrono::nanoseconds MonotonicNow();
void SleepUntil(std::chrono::nanoseconds deadline);

// Raw mode and no other change, for the simulator's side of a pseudo-terminal.
[[nodiscard]] SerialError MakeRaw(int fd);

}  // namespace pelikor::io
