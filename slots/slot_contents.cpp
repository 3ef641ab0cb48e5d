#include "slots/slot_contents.h"

#include <string>

#include "core/str_to_int.h"

namespace pelikor {

namespace {

bool IsHexDigit(char c) { return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f'); }

}  // namespace

std::vector<unsigned char> MessageBytes(std::string_view hex_digits) {
  std::vector<unsigned char> bytes;
  for (std::size_t i = 0; i + 1 < hex_digits.size(); i += 2) {
    const std::string text = "$" + std::string(hex_digits.substr(i, 2));
    // Only the two digits themselves: the conversion alone would also take
    // a pair cut short by a NUL.
    if (!IsHexDigit(text[1]) || !IsHexDigit(text[2])) throw ConversionError(text);
    bytes.push_back(static_cast<unsigned char>(StrToInt(text)));
  }
  return bytes;
}

}  // namespace pelikor
