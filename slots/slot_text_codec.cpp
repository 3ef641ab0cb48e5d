#include "slots/slot_text_codec.h"

#include <algorithm>

#include "core/cp1250.h"
#include "core/hex_text.h"
#include "slots/slot_address.h"

namespace pelikor {

namespace {

// Not std::isspace: no locale decides what a file or a script means.
bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; }

// The -1 for a character that is no hex digit is what ParseMessageHex uses to find bad characters.
int DigitValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

// Compared as unsigned, since letters above 127 would be negative in a signed char and be taken
// for control characters.
bool IsControl(char c) {
  const auto b = static_cast<unsigned char>(c);
  return b < 32 || b == 127;
}

}  // namespace

Result<std::vector<std::uint8_t>, HexError> ParseMessageHex(std::string_view text, std::size_t max_bytes) {
  // The faults are looked for in their order of precedence, so that a text
  // still being typed is told the fault that more digits cannot mend.
  const auto bad = std::find_if(text.begin(), text.end(), [](char c) { return !IsBlank(c) && DigitValue(c) < 0; });
  if (bad != text.end()) return Fail(HexError{HexErrc::kBadCharacter, static_cast<std::size_t>(bad - text.begin())});

  std::size_t digits = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (IsBlank(text[i])) continue;
    if (++digits > 2 * max_bytes) return Fail(HexError{HexErrc::kTooManyBytes, i});
  }

  std::vector<std::uint8_t> bytes;
  std::size_t i = 0;
  while (i < text.size()) {
    if (IsBlank(text[i])) {
      ++i;
      continue;
    }
    if (i + 1 >= text.size() || IsBlank(text[i + 1])) return Fail(HexError{HexErrc::kUnpairedDigit, i});
    bytes.push_back(static_cast<std::uint8_t>(DigitValue(text[i]) * 16 + DigitValue(text[i + 1])));
    i += 2;
  }
  return bytes;
}

std::string FormatMessageHex(std::span<const std::uint8_t> bytes, HexSpacing spacing) {
  std::string out;
  for (const auto b : bytes) {
    if (spacing == HexSpacing::kBetweenBytes && !out.empty()) out += ' ';
    out += HexText(b);
  }
  return out;
}

Result<std::string, DescriptionError> DescriptionField(std::string_view cp1250) {
  if (cp1250.size() > static_cast<std::size_t>(kDescriptionLength)) return Fail(DescriptionError{DescriptionErrc::kTooLong});
  const auto control = std::find_if(cp1250.begin(), cp1250.end(), IsControl);
  if (control != cp1250.end())
    return Fail(DescriptionError{DescriptionErrc::kControl, static_cast<int>(control - cp1250.begin())});
  std::string field(cp1250);
  // The length check above means this can only pad, not cut.
  field.resize(kDescriptionLength, ' ');
  return field;
}

Result<std::string, DescriptionError> DescriptionFieldFromUtf8(std::string_view utf8) {
  const auto cp1250 = Utf8ToCp1250(utf8);
  if (!cp1250) return Fail(DescriptionError{DescriptionErrc::kNotCp1250});
  // The length is checked after conversion, so a letter that takes two bytes in UTF-8 counts as
  // one of the 16.
  return DescriptionField(*cp1250);
}

}  // namespace pelikor
