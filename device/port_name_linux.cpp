// Port names on Linux: COMn is the n-th serial device, /dev/ttyS(n-1), as
// Linux names them; other systems name their serial devices otherwise.

#include "device/port_name.h"
#include "device/port_name_text.h"

namespace pelikor {

namespace {

std::string TtyS(long index) { return "/dev/ttyS" + std::to_string(index); }

}  // namespace

std::optional<std::string> DevicePathForPortName(std::string_view name) {
  using namespace port_name_text;
  // A NUL would cut the path short and open a device the user did not name.
  if (name.find('\0') != std::string_view::npos) return std::nullopt;
  if (StartsWithNoCase(name, "/DEV/TTYS")) {
    const auto m = Decimal(name.substr(9));
    if (!m) return std::nullopt;
    return TtyS(*m);
  }
  long n = 0;
  switch (ReadComName(name, n)) {
    case ComName::kPort: return TtyS(n - 1);
    case ComName::kNoPort: return std::nullopt;
    case ComName::kNotCom: break;
  }
  return std::string(name);
}

}  // namespace pelikor
