#pragma once
// The terminal-device calls (termios, ioctl, flock) behind the serial port.
// This is the only place that knows how a POSIX terminal is set up.

#include <string>

#include "device/serial_error.h"
#include "device/unique_fd.h"

namespace pelikor::platform {

struct LineSettings {
  int baud = 38400;
  int data_bits = 8;
  char parity = 'N';     // N, E or O
  int stop_bits_code = 0;  // 0: one stop bit, 2: two
  bool software_flow = false;
  bool hardware_flow = false;
};

// Opens path read/write, without becoming its controlling terminal, without
// waiting for carrier, close-on-exec. Refuses (and closes) anything that is not
// a terminal device. Takes the port exclusively (TIOCEXCL and flock), so a port
// another program holds fails with kPortBusy. On failure out is left empty.
[[nodiscard]] SerialError OpenExclusive(const std::string& path, UniqueFd& out);

// Raises RTS then DTR (on) or lowers RTS then DTR (off). A pseudo-terminal has
// no modem lines; the failure is ignored.
void SetModemLines(int fd, bool on);

// Discards what is pending in both directions, or in output only.
void DiscardBoth(int fd);
void DiscardOutput(int fd);

// Applies the settings at once: raw bytes both ways, receiver on, modem status
// ignored, DTR and RTS held on. Unsupported values leave the port unchanged.
[[nodiscard]] SerialError ApplyLineSettings(int fd, const LineSettings& settings);

// Raw mode with no other change, for the simulator's side of a pseudo-terminal.
[[nodiscard]] SerialError MakeRaw(int fd);

// The driver's counts of receive errors. available is false where the driver
// does not count them (a pseudo-terminal); that is not an error.
struct LineErrorCounts {
  bool available = false;
  long frame = 0, overrun = 0, parity = 0, buf_overrun = 0;
  friend bool operator==(const LineErrorCounts&, const LineErrorCounts&) = default;
};
[[nodiscard]] LineErrorCounts ReadLineErrorCounts(int fd);

}  // namespace pelikor::platform
