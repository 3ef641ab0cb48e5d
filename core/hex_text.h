#pragma once

#include <cstdint>
#include <string>

namespace pelikor {

// Upper-case hexadecimal text of a value: at least two digits (9 -> "09"),
// all digits above 255 (300 -> "12C"), and the eight digits of the 32-bit
// two's complement for a negative value (-1 -> "FFFFFFFF").
[[nodiscard]] std::string HexText(std::int32_t value);

// Decimal text without sign, leading zeros or filling, as command lines carry numbers.
[[nodiscard]] std::string DecimalText(unsigned value);

}  // namespace pelikor
