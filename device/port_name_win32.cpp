// Port names on Windows: COMn is the system's own name, opened as \\.\COMn
// (the prefix is what reaches COM10 and above).

#include "device/port_name.h"
#include "device/port_name_text.h"

namespace pelikor {

std::optional<std::string> DevicePathForPortName(std::string_view name) {
  using namespace port_name_text;
  if (name.find('\0') != std::string_view::npos) return std::nullopt;
  long n = 0;
  switch (ReadComName(name, n)) {
    case ComName::kPort: return "\\\\.\\COM" + std::to_string(n);
    case ComName::kNoPort: return std::nullopt;
    case ComName::kNotCom: break;
  }
  return std::string(name);
}

}  // namespace pelikor
