/*
 * Tries the text whole, then byte by byte, so an undefined byte costs only its own character.
 */
#include "core/cp1250.h"

namespace pelikor {

std::string Cp1250ToUtf8ForDisplay(std::string_view cp1250) {
  if (auto whole = Cp1250ToUtf8(cp1250)) return *std::move(whole);
  std::string out;
  for (char c : cp1250) {
    auto one = Cp1250ToUtf8(std::string_view(&c, 1));
    out += one ? *one : "\xEF\xBF\xBD";
  }
  return out;
}

}  // namespace pelikor
