#pragma once
// Fills the {} places of a text, in order (GCC 12 has no std::format): the
// one way every program fills its texts. Values are written as an ostream
// writes them and are never searched for {} themselves.

#include <sstream>
#include <string>
#include <string_view>

namespace pelikor::wording {

inline void FormatInto(std::ostringstream& out, std::string_view pattern) { out << pattern; }

template <typename First, typename... Rest>
void FormatInto(std::ostringstream& out, std::string_view pattern, const First& first, const Rest&... rest) {
  const auto at = pattern.find("{}");
  if (at == std::string_view::npos) {
    out << pattern;
    return;
  }
  out << pattern.substr(0, at) << first;
  FormatInto(out, pattern.substr(at + 2), rest...);
}

template <typename... Args>
[[nodiscard]] std::string Format(std::string_view pattern, const Args&... args) {
  std::ostringstream out;
  FormatInto(out, pattern, args...);
  return out.str();
}

// A clause of the message table said on its own: capital first letter, full
// stop. The clauses begin with an ASCII letter.
[[nodiscard]] inline std::string Sentence(std::string_view clause) {
  std::string out(clause);
  if (!out.empty() && out[0] >= 'a' && out[0] <= 'z') out[0] = static_cast<char>(out[0] - 'a' + 'A');
  return out += '.';
}

}  // namespace pelikor::wording
