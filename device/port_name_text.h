#pragma once
// Reading the parts of a port name, for each platform's mapping.

#include <algorithm>
#include <cctype>
#include <charconv>
#include <optional>
#include <string_view>

namespace pelikor::port_name_text {

inline bool StartsWithNoCase(std::string_view s, std::string_view prefix) {
  return s.size() >= prefix.size() &&
         std::equal(prefix.begin(), prefix.end(), s.begin(), [](char a, char b) {
           return std::toupper(static_cast<unsigned char>(a)) == std::toupper(static_cast<unsigned char>(b));
         });
}

// A whole decimal number of digits only; nullopt for anything else, or one too
// large to be a port.
inline std::optional<long> Decimal(std::string_view s) {
  if (s.empty() || !std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; }))
    return std::nullopt;
  long v = 0;
  const auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
  if (ec != std::errc() || p != s.data() + s.size() || v > 1'000'000) return std::nullopt;
  return v;
}

enum class ComName { kNotCom, kNoPort, kPort };

// "COM" + n (any case): kPort with n >= 1 in number; "COM" + a negative number
// is kNoPort; anything else ("COM0", "COMx", "COM6 ") is kNotCom.
inline ComName ReadComName(std::string_view name, long& number) {
  if (!StartsWithNoCase(name, "COM")) return ComName::kNotCom;
  const std::string_view rest = name.substr(3);
  if (!rest.empty() && rest[0] == '-' && Decimal(rest.substr(1))) return ComName::kNoPort;
  if (const auto n = Decimal(rest); n && *n >= 1) {
    number = *n;
    return ComName::kPort;
  }
  return ComName::kNotCom;
}

}  // namespace pelikor::port_name_text
