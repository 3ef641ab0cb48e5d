#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace pelikor {

// The device path that a port name opens. On every platform:
// - "COM" + a negative number, and a name holding a NUL byte, name no port: nullopt;
// - text that is no COM name below ("COM0", "COM", "COMx", "COM6 ") is the path unchanged.
// On Linux:
// - "COM" + n (any case, n >= 1 in decimal) is serial port n: /dev/ttyS(n-1);
// - "/DEV/TTYS" + m (any case, m >= 0 in decimal) is port m+1: /dev/ttySm;
// - a name beginning "/DEV/TTYS" without such a number names no port;
// - any other name ("/dev/ttyUSB0") is the path unchanged.
// On Windows:
// - "COM" + n (any case, n >= 1 in decimal) is the system's port COMn: \\.\COMn;
// - any other name ("\\.\COM3") is the path unchanged.
[[nodiscard]] std::optional<std::string> DevicePathForPortName(std::string_view name);

}  // namespace pelikor
