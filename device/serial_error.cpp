/*
 * Puts a failure into words: text() looks the code up in a fixed table and adds the system's own
 * message when an errno was recorded.
 */
#include "device/serial_error.h"

#include <array>
#include <cstring>
#include <utility>

namespace pelikor {

namespace {

// The size must match the rows: a number too high would leave a null text under kNone, which
// text() would then assign to a string.
constexpr std::array<std::pair<SerialErrc, const char*>, 14> kTexts{{
    {SerialErrc::kNone, "no error"},
    {SerialErrc::kNoSuchPortName, "the name names no serial port"},
    {SerialErrc::kOpenFailed, "the port could not be opened"},
    {SerialErrc::kAccessDenied, "access to the port was denied"},
    {SerialErrc::kPortBusy, "another program holds the port"},
    {SerialErrc::kNotATerminal, "the path is not a terminal device"},
    {SerialErrc::kNotOpen, "no port is open"},
    {SerialErrc::kPortFailed, "the port has failed (hang-up or I/O error)"},
    {SerialErrc::kHangUp, "the port hung up"},
    {SerialErrc::kIoError, "I/O error on the port"},
    {SerialErrc::kTimeout, "timed out"},
    {SerialErrc::kLineError, "framing, overrun or parity error"},
    {SerialErrc::kLineTooLong, "no line end within the receive bound"},
    {SerialErrc::kBadSettings, "line settings not supported"},
}};

}  // namespace

// A code without a row stays "unknown error". {kAccessDenied, EACCES} gives "access to the port
// was denied: Permission denied".
std::string SerialError::text() const {
  std::string t = "unknown error";
  for (const auto& [c, s] : kTexts)
    if (c == code) t = s;
  if (sys_errno != 0) t += std::string(": ") + std::strerror(sys_errno);
  return t;
}

}  // namespace pelikor
