#include "device/port_name.h"

#include <algorithm>
#include <cctype>
#include <charconv>

namespace pelikor {

namespace {

bool StartsWithNoCase(std::string_view s, std::string_view prefix) {
  return s.size() >= prefix.size() &&
         std::equal(prefix.begin(), prefix.end(), s.begin(), [](char a, char b) {
           return std::toupper(static_cast<unsigned char>(a)) == std::toupper(static_cast<unsigned char>(b));
         });
}

// A whole decimal number of digits only; nullopt for anything else, or one too
// large to be a port.
std::optional<long> Decimal(std::string_view s) {
  if (s.empty() || !std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; }))
    return std::nullopt;
  long v = 0;
  const auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
  if (ec != std::errc() || p != s.data() + s.size() || v > 1'000'000) return std::nullopt;
  return v;
}

std::string TtyS(long index) { return "/dev/ttyS" + std::to_string(index); }

}  // namespace

std::optional<std::string> DevicePathForPortName(std::string_view name) {
  // A NUL would cut the path short and open a device the user did not name.
  if (name.find('\0') != std::string_view::npos) return std::nullopt;
  if (StartsWithNoCase(name, "/DEV/TTYS")) {
    const auto m = Decimal(name.substr(9));
    if (!m) return std::nullopt;
    return TtyS(*m);
  }
  if (StartsWithNoCase(name, "COM")) {
    const std::string_view rest = name.substr(3);
    if (!rest.empty() && rest[0] == '-' && Decimal(rest.substr(1))) return std::nullopt;
    if (const auto n = Decimal(rest); n && *n >= 1) return TtyS(*n - 1);
  }
  return std::string(name);
}

}  // namespace pelikor
