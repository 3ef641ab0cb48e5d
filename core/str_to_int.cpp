#include "core/str_to_int.h"

#include <cstddef>

namespace pelikor {

std::string NotAnIntegerText(std::string_view text) {
  return "'" + std::string(text) + "' is not a valid integer value";
}

ConversionError::ConversionError(std::string_view text)
    : std::runtime_error(NotAnIntegerText(text)), message_(NotAnIntegerText(text)) {}

namespace {

int DigitValue(char c, int base) {
  int v = -1;
  if (c >= '0' && c <= '9') v = c - '0';
  else if (c >= 'A' && c <= 'F') v = c - 'A' + 10;
  else if (c >= 'a' && c <= 'f') v = c - 'a' + 10;
  // Rejects A to F in a decimal number; the -1 of a non-digit passes through unchanged.
  return v < base ? v : -1;
}

}  // namespace

std::int32_t StrToInt(std::string_view text) {
  const std::string_view given = text;
  if (const auto nul = text.find('\0'); nul != std::string_view::npos) text = text.substr(0, nul);

  std::size_t i = 0;
  while (i < text.size() && text[i] == ' ') ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
    negative = text[i] == '-';
    ++i;
  }
  int base = 10;
  if (i < text.size() && (text[i] == '$' || text[i] == 'x' || text[i] == 'X')) {
    base = 16;
    i += 1;
  } else if (i + 1 < text.size() && text[i] == '0' && (text[i + 1] == 'x' || text[i + 1] == 'X')) {
    base = 16;
    i += 2;
  }
  // A sign or prefix without digits ends here, as do empty and blank texts.
  if (i == text.size()) throw ConversionError(given);

  // The magnitude may reach 2^31 only for a negative value.
  const std::int64_t limit = negative ? 2147483648LL : 2147483647LL;
  std::int64_t value = 0;
  for (; i < text.size(); ++i) {
    const int d = DigitValue(text[i], base);
    if (d < 0) throw ConversionError(given);
    // For "-$1F" value goes 1, then 1 * 16 + 15 = 31, and -31 is returned. The check after each
    // digit keeps value far from 64-bit overflow, however long the text.
    value = value * base + d;
    if (value > limit) throw ConversionError(given);
  }
  return static_cast<std::int32_t>(negative ? -value : value);
}

}  // namespace pelikor
