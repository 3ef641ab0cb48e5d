// The serial platform on Linux terminals (termios, ioctl, flock, poll). Linux
// only, hence the name: the receive-error counts (TIOCGICOUNT, linux/serial.h),
// the exclusivity check (TIOCGEXCL) and the timer slack (prctl) have no POSIX
// form, and each would need its own port.

#include <fcntl.h>
#include <linux/serial.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <sys/prctl.h>
#include <termios.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <thread>

#include "device/io_posix.h"
#include "device/raw_mode_posix.h"
#include "device/serial_platform.h"
#include "device/unique_fd.h"

namespace pelikor::platform {

namespace {

SerialError FromErrno(SerialErrc code) { return SerialError{code, errno}; }

bool BaudConstant(int baud, speed_t& out) {
  switch (baud) {
    case 9600: out = B9600; return true;
    case 19200: out = B19200; return true;
    case 38400: out = B38400; return true;
    case 57600: out = B57600; return true;
    case 115200: out = B115200; return true;
    default: return false;
  }
}

}  // namespace

struct Port::State {
  UniqueFd fd;
  termios saved{};
  bool have_saved = false;
  bool exclusive = false;  // TIOCEXCL set by us
  bool locked = false;     // flock held by us

  // Leaves the device as the open found it, as far as we changed it.
  void Release() {
    if (!fd) return;
    if (locked) (void)::flock(fd.get(), LOCK_UN);
    // Without this every later open by an ordinary user fails with EBUSY for
    // as long as anything keeps the other end of the line open.
    if (exclusive) (void)::ioctl(fd.get(), TIOCNXCL);
    locked = exclusive = false;
    fd.reset();
  }
};

Port::Port() = default;
Port::~Port() { Close(); }
Port::Port(Port&&) noexcept = default;
Port& Port::operator=(Port&& other) noexcept {
  if (this != &other) {
    Close();
    state_ = std::move(other.state_);
  }
  return *this;
}

bool Port::valid() const { return state_ && state_->fd.valid(); }

Result<Port, SerialError> Port::Open(const std::string& path) {
  auto s = std::make_unique<State>();
  s->fd = UniqueFd(::open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC));
  if (!s->fd) {
    if (errno == EACCES || errno == EPERM) return Fail(FromErrno(SerialErrc::kAccessDenied));
    if (errno == EBUSY) return Fail(FromErrno(SerialErrc::kPortBusy));
    return Fail(FromErrno(SerialErrc::kOpenFailed));
  }
  // A typed path to a regular file or /dev/null must never receive a byte.
  if (!::isatty(s->fd.get())) return Fail(SerialError{SerialErrc::kNotATerminal, ENOTTY});
  // Root gets through another holder's exclusivity, which an ordinary user's
  // open meets as EBUSY above; the holder (or one that died holding it, whose
  // other end lives on) is left alone all the same, before any byte goes out.
  int held = 0;
  if (::ioctl(s->fd.get(), TIOCGEXCL, &held) == 0 && held != 0) return Fail(SerialError{SerialErrc::kPortBusy, EBUSY});
  if (::ioctl(s->fd.get(), TIOCEXCL) == 0) {
    s->exclusive = true;
  } else if (errno != ENOTTY && errno != EINVAL) {
    const SerialError e = FromErrno(SerialErrc::kIoError);
    s->Release();
    return Fail(e);
  }
  // A holder that takes only an advisory lock (as many serial tools do), or
  // one that opened the port before us and sets its flag later, meets ours.
  if (::flock(s->fd.get(), LOCK_EX | LOCK_NB) != 0) {
    const SerialError e = FromErrno(errno == EWOULDBLOCK ? SerialErrc::kPortBusy : SerialErrc::kIoError);
    s->Release();
    return Fail(e);
  }
  s->locked = true;
  s->have_saved = ::tcgetattr(s->fd.get(), &s->saved) == 0;
  Port port;
  port.state_ = std::move(s);
  return port;
}

void Port::SetModemLines(bool on) {
  if (!valid()) return;
  const int request = on ? TIOCMBIS : TIOCMBIC;
  int rts = TIOCM_RTS;
  int dtr = TIOCM_DTR;
  (void)::ioctl(state_->fd.get(), request, &rts);
  (void)::ioctl(state_->fd.get(), request, &dtr);
}

void Port::DiscardBoth() {
  if (valid()) (void)::tcflush(state_->fd.get(), TCIOFLUSH);
}

void Port::DiscardOutput() {
  if (valid()) (void)::tcflush(state_->fd.get(), TCOFLUSH);
}

SerialError Port::ApplyLineSettings(const LineSettings& s) {
  if (!valid()) return {SerialErrc::kNotOpen, 0};
  speed_t speed{};
  if (!BaudConstant(s.baud, speed) || s.data_bits < 5 || s.data_bits > 8 ||
      (s.parity != 'N' && s.parity != 'E' && s.parity != 'O') || (s.stop_bits_code != 0 && s.stop_bits_code != 2))
    return SerialError{SerialErrc::kBadSettings, EINVAL};

  const int fd = state_->fd.get();
  termios t{};
  if (::tcgetattr(fd, &t) != 0) return FromErrno(SerialErrc::kIoError);
  io::SetRaw(t);
  t.c_cflag &= ~static_cast<tcflag_t>(CSIZE | PARENB | PARODD | CSTOPB | CRTSCTS);
  static constexpr tcflag_t kSizes[] = {CS5, CS6, CS7, CS8};
  // HUPCL: a process that dies without closing still drops DTR and RTS.
  t.c_cflag |= kSizes[s.data_bits - 5] | CREAD | CLOCAL | HUPCL;
  if (s.parity != 'N') t.c_cflag |= PARENB | (s.parity == 'O' ? PARODD : 0);
  if (s.stop_bits_code == 2) t.c_cflag |= CSTOPB;
  if (s.software_flow) t.c_iflag |= IXON | IXOFF;
  if (s.hardware_flow) t.c_cflag |= CRTSCTS;
  (void)::cfsetispeed(&t, speed);
  (void)::cfsetospeed(&t, speed);
  if (::tcsetattr(fd, TCSANOW, &t) != 0) return FromErrno(SerialErrc::kIoError);
  if (!s.hardware_flow) SetModemLines(true);
  return {};
}

WriteOutcome Port::WriteAll(std::string_view bytes, Clock::time_point deadline) {
  WriteOutcome r;
  if (!valid()) {
    r.error = {SerialErrc::kNotOpen, 0};
    return r;
  }
  const int fd = state_->fd.get();
  while (r.written < bytes.size()) {
    const ssize_t n = io::Write(fd, bytes.data() + r.written, bytes.size() - r.written);
    if (n > 0) {
      r.written += static_cast<std::size_t>(n);
      continue;
    }
    if (n < 0 && errno != EAGAIN) {
      r.error = FromErrno(SerialErrc::kIoError);
      return r;
    }
    switch (io::WaitFor(fd, POLLOUT, deadline)) {
      case io::Wait::kReady: break;
      case io::Wait::kTimeout:
        DiscardOutput();
        r.error = {SerialErrc::kTimeout, ETIMEDOUT};
        return r;
      case io::Wait::kHangUp: r.error = {SerialErrc::kHangUp, EIO}; return r;
      case io::Wait::kError: r.error = FromErrno(SerialErrc::kIoError); return r;
    }
  }
  return r;
}

ReadOutcome Port::ReadAvailable(std::string& out, std::size_t max, Clock::time_point wait_until) {
  if (!valid()) return {ReadStatus::kError, {SerialErrc::kNotOpen, 0}};
  const int fd = state_->fd.get();
  const std::size_t start = out.size();
  bool reported_readable = false;
  for (;;) {
    char buf[4096];
    while (out.size() - start < max) {
      const std::size_t want = std::min(sizeof buf, max - (out.size() - start));
      const ssize_t n = io::Read(fd, buf, want);
      if (n > 0) {
        out.append(buf, static_cast<std::size_t>(n));
        // A short read drained the port; a device faster than us must not keep us here.
        if (static_cast<std::size_t>(n) < want) break;
        continue;
      }
      if (n < 0 && errno == EAGAIN) break;
      // 0 bytes is the end of input only where poll() said there was some; a
      // terminal set to VMIN 0 also reads 0 when it is merely empty.
      if (n == 0 && !(reported_readable && out.size() == start)) break;
      if (n == 0) return {ReadStatus::kHangUp, {SerialErrc::kHangUp, 0}};
      return {ReadStatus::kError, FromErrno(SerialErrc::kIoError)};
    }
    if (out.size() > start) return {ReadStatus::kData, {}};
    if (Clock::now() >= wait_until) return {ReadStatus::kTimeout, {}};
    switch (io::WaitFor(fd, POLLIN, wait_until)) {
      case io::Wait::kReady: reported_readable = true; break;
      case io::Wait::kTimeout: return {ReadStatus::kTimeout, {}};
      case io::Wait::kHangUp: return {ReadStatus::kHangUp, {SerialErrc::kHangUp, EIO}};
      case io::Wait::kError: return {ReadStatus::kError, FromErrno(SerialErrc::kIoError)};
    }
  }
}

LineErrorCounts Port::ReadLineErrorCounts() const {
  if (!valid()) return {};
  serial_icounter_struct c{};
  if (::ioctl(state_->fd.get(), TIOCGICOUNT, &c) != 0) return {};
  return LineErrorCounts{true, c.frame, c.overrun, c.parity, c.buf_overrun};
}

void Port::Close() {
  if (!valid()) return;
  DiscardBoth();
  // A shared line (another tool's pty, the user's own terminal) is left as found.
  if (state_->have_saved) (void)::tcsetattr(state_->fd.get(), TCSANOW, &state_->saved);
  SetModemLines(false);
  state_->Release();
  state_.reset();
}

void SleepAtLeast(std::chrono::nanoseconds duration) {
  using std::chrono::microseconds;
  // Linux adds 50 us of slack to every sleep of an ordinary thread, and a
  // virtual machine wakes later still; pacing waits are many and short, so
  // that lateness would be most of a transfer's overhead. The thread sleeps
  // to just before the deadline, by as much as its wake-ups have lately been
  // late, and spends the rest awake.
  thread_local const bool tight = ::prctl(PR_SET_TIMERSLACK, 1UL, 0UL, 0UL, 0UL) == 0;
  thread_local std::chrono::nanoseconds lateness{microseconds{50}};
  (void)tight;
  constexpr std::chrono::nanoseconds kMaxAwake = microseconds{200};
  const auto deadline = io::MonotonicNow() + duration;
  const auto awake = std::min(lateness + microseconds{10}, kMaxAwake);
  if (duration > awake) {
    const auto wake_at = deadline - awake;
    io::SleepUntil(wake_at);
    const auto late = std::max(io::MonotonicNow() - wake_at, std::chrono::nanoseconds{0});
    lateness = (lateness * 7 + late) / 8;
  }
  while (io::MonotonicNow() < deadline) std::this_thread::yield();
}

}  // namespace pelikor::platform
