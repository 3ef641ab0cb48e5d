#pragma once
// Failures of the serial layer, as values.

#include <string>

namespace pelikor {

enum class SerialErrc {
  kNone,
  kNoSuchPortName,  // the name names no port ("/dev/ttyS" without a number, "COM-1")
  kOpenFailed,      // open() failed for another reason (errno says which)
  kAccessDenied,    // EACCES or EPERM
  kPortBusy,        // another program holds the port
  kNotATerminal,    // the path is not a terminal device; refused
  kNotOpen,         // the operation needs an open port
  kPortFailed,      // the port hung up or reported an I/O error earlier
  kHangUp,          // the port hung up during this call
  kIoError,         // read/write/ioctl failed
  kTimeout,         // a send or receive ran out of time
  kLineError,       // framing, overrun or parity error while receiving
  kLineTooLong,     // a receive was cut off at its bound without a line end
  kBadSettings,     // line settings that the port cannot take
};

struct SerialError {
  SerialErrc code = SerialErrc::kNone;
  int sys_errno = 0;  // 0 where no system call failed

  [[nodiscard]] bool ok() const { return code == SerialErrc::kNone; }
  // One line of English for logs and traces; never shown to the user as is.
  [[nodiscard]] std::string text() const;
};

}  // namespace pelikor
