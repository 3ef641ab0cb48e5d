/*
 * Builds a message by peeling off one argument for each {} and recursing on the rest of the
 * pattern.
 */
#pragma once
// Fills the {} places of a message, in order (GCC 12 has no std::format).

#include <sstream>
#include <string>
#include <string_view>

namespace pelikor::cli {

// Ends the recursion: with no arguments left, a remaining {} is printed as it stands.
inline void FormatInto(std::ostringstream& out, std::string_view pattern) { out << pattern; }

template <typename First, typename... Rest>
void FormatInto(std::ostringstream& out, std::string_view pattern, const First& first, const Rest&... rest) {
  const auto at = pattern.find("{}");
  // Surplus arguments are dropped.
  if (at == std::string_view::npos) {
    out << pattern;
    return;
  }
  out << pattern.substr(0, at) << first;
  // Only the pattern after the {} is searched again, so braces inside an argument stay text.
  FormatInto(out, pattern.substr(at + 2), rest...);
}

template <typename... Args>
[[nodiscard]] std::string Format(std::string_view pattern, const Args&... args) {
  std::ostringstream out;
  FormatInto(out, pattern, args...);
  return out.str();
}

}  // namespace pelikor::cli
