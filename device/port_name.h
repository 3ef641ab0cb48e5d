#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace pelikor {

// The device path that a port name opens:
// - "COM" + n (any case, n >= 1 in decimal) is serial port n: /dev/ttyS(n-1);
// - "/DEV/TTYS" + m (any case, m >= 0 in decimal) is port m+1: /dev/ttySm;
// - a name beginning "/DEV/TTYS" without such a number, and "COM" + a negative
//   number, name no port: nullopt;
// - a name holding a NUL byte names no port;
// - any other text ("COM0", "COM", "COMx", "/dev/ttyUSB0") is the path unchanged.
[[nodiscard]] std::optional<std::string> DevicePathForPortName(std::string_view name);

}  // namespace pelikor
