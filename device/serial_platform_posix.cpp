/*
 * Opens and configures serial terminals through plain descriptors, keeping no state between calls.
 * OpenExclusive() hands the caller an owned descriptor, which the other functions borrow. Settings
 * are read from the driver, changed and written back, so flags not named here survive. Failures
 * that are reported come back as a SerialError with the errno; flushes and modem line changes
 * ignore theirs.
 */
#include <fcntl.h>
#include <linux/serial.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>

#include "device/serial_platform.h"

namespace pelikor::platform {

namespace {

// Call it straight after the failed call, before another one can overwrite errno.
SerialError FromErrno(SerialErrc code) { return SerialError{code, errno}; }

// The B constants are codes for termios, not the rates themselves, hence the table; out is
// untouched when the rate is not listed.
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

void SetRaw(termios& t) {
  t.c_iflag &= ~static_cast<tcflag_t>(IGNBRK | BRKINT | PARMRK | ISTRIP | INLCR | IGNCR | ICRNL | IXON | IXOFF |
                                      IXANY | INPCK | IUCLC | IMAXBEL);
  t.c_oflag &= ~static_cast<tcflag_t>(OPOST);
  t.c_lflag &= ~static_cast<tcflag_t>(ECHO | ECHONL | ECHOE | ECHOK | ICANON | ISIG | IEXTEN);
  // A read is satisfied by one byte and no timer runs.
  t.c_cc[VMIN] = 1;
  t.c_cc[VTIME] = 0;
}

}  // namespace

// out is emptied first and filled only once both the exclusive flag and the lock have been dealt
// with, so after a failure it holds nothing.
SerialError OpenExclusive(const std::string& path, UniqueFd& out) {
  out.reset();
  UniqueFd fd(::open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC));
  if (!fd) {
    if (errno == EACCES || errno == EPERM) return FromErrno(SerialErrc::kAccessDenied);
    if (errno == EBUSY) return FromErrno(SerialErrc::kPortBusy);
    return FromErrno(SerialErrc::kOpenFailed);
  }
  // A typed path to a regular file or /dev/null must never receive a byte.
  if (!::isatty(fd.get())) return SerialError{SerialErrc::kNotATerminal, ENOTTY};
  // ENOTTY and EINVAL are tolerated: a terminal whose driver lacks this request is still guarded
  // by the lock below.
  if (::ioctl(fd.get(), TIOCEXCL) != 0 && errno != ENOTTY && errno != EINVAL)
    return FromErrno(SerialErrc::kIoError);
  // TIOCEXCL does not stop root, nor a program that opened the port first; an
  // advisory lock covers both for programs that take it too.
  if (::flock(fd.get(), LOCK_EX | LOCK_NB) != 0) {
    if (errno == EWOULDBLOCK) return FromErrno(SerialErrc::kPortBusy);
    return FromErrno(SerialErrc::kIoError);
  }
  out = std::move(fd);
  return {};
}

// These requests set or clear just the bits given and leave the other modem lines alone. Two calls
// keep the order, RTS before DTR.
void SetModemLines(int fd, bool on) {
  const int request = on ? TIOCMBIS : TIOCMBIC;
  int rts = TIOCM_RTS;
  int dtr = TIOCM_DTR;
  (void)::ioctl(fd, request, &rts);
  (void)::ioctl(fd, request, &dtr);
}

void DiscardBoth(int fd) { (void)::tcflush(fd, TCIOFLUSH); }

void DiscardOutput(int fd) { (void)::tcflush(fd, TCOFLUSH); }

SerialError ApplyLineSettings(int fd, const LineSettings& s) {
  speed_t speed{};
  // Checked before the port is touched; the range of data_bits also keeps the kSizes index within
  // 0 to 3.
  if (!BaudConstant(s.baud, speed) || s.data_bits < 5 || s.data_bits > 8 ||
      (s.parity != 'N' && s.parity != 'E' && s.parity != 'O') || (s.stop_bits_code != 0 && s.stop_bits_code != 2))
    return SerialError{SerialErrc::kBadSettings, EINVAL};

  termios t{};
  if (::tcgetattr(fd, &t) != 0) return FromErrno(SerialErrc::kIoError);
  SetRaw(t);
  // The old size, parity, stop and flow bits must go before new ones are OR-ed in. Without HUPCL
  // the last close does not drop the modem lines.
  t.c_cflag &= ~static_cast<tcflag_t>(CSIZE | PARENB | PARODD | CSTOPB | CRTSCTS | HUPCL);
  static constexpr tcflag_t kSizes[] = {CS5, CS6, CS7, CS8};
  // 7 data bits pick kSizes[2], which is CS7. CLOCAL ignores carrier, CREAD turns the receiver on.
  t.c_cflag |= kSizes[s.data_bits - 5] | CREAD | CLOCAL;
  if (s.parity != 'N') t.c_cflag |= PARENB | (s.parity == 'O' ? PARODD : 0);
  if (s.stop_bits_code == 2) t.c_cflag |= CSTOPB;
  // Must follow SetRaw(), which clears both flags.
  if (s.software_flow) t.c_iflag |= IXON | IXOFF;
  if (s.hardware_flow) t.c_cflag |= CRTSCTS;
  (void)::cfsetispeed(&t, speed);
  (void)::cfsetospeed(&t, speed);
  if (::tcsetattr(fd, TCSANOW, &t) != 0) return FromErrno(SerialErrc::kIoError);
  // With hardware flow the driver runs RTS itself, so it is not forced on here.
  if (!s.hardware_flow) SetModemLines(fd, true);
  return {};
}

// Leaves speed, character size, parity and modem lines as they are.
SerialError MakeRaw(int fd) {
  termios t{};
  if (::tcgetattr(fd, &t) != 0) return FromErrno(SerialErrc::kIoError);
  SetRaw(t);
  if (::tcsetattr(fd, TCSANOW, &t) != 0) return FromErrno(SerialErrc::kIoError);
  return {};
}

// A refused request gives the default result, with available false, so zeros there do not mean an
// error-free line.
LineErrorCounts ReadLineErrorCounts(int fd) {
  serial_icounter_struct c{};
  if (::ioctl(fd, TIOCGICOUNT, &c) != 0) return {};
  return LineErrorCounts{true, c.frame, c.overrun, c.parity, c.buf_overrun};
}

}  // namespace pelikor::platform
