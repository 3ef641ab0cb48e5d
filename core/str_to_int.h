#pragma once
// Text-to-integer conversion used for the position box, byte-read replies and
// the data box's digit pairs.

#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>

namespace pelikor {

// "'<text>' is not a valid integer value", <text> being the whole text as given
// (bytes as they came: from the device or a box, in Windows-1250).
[[nodiscard]] std::string NotAnIntegerText(std::string_view text);

// Thrown when a text does not convert; message() is NotAnIntegerText(text).
// This is the one error the core lets escape; the window's error report catches it.
class ConversionError : public std::runtime_error {
 public:
  explicit ConversionError(std::string_view text);
  // The whole message; unlike what(), not cut short at a NUL in the text.
  [[nodiscard]] const std::string& message() const { return message_; }

 private:
  std::string message_;
};

// Converts text to a signed 32-bit integer:
// - blanks (byte 32) at the start are skipped;
// - then one optional '+' or '-';
// - then decimal digits to the end, or a prefix ($, x, X, 0x, 0X) and hex digits to the end;
// - a NUL byte ends the text where it stands.
// Anything else, a blank behind a digit, no digit at all, or a value outside
// the 32-bit range throws ConversionError.
[[nodiscard]] std::int32_t StrToInt(std::string_view text);

}  // namespace pelikor
