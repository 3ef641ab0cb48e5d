/*
 * Formats integers as text, hexadecimal through snprintf and decimal through std::to_string.
 */
#include "core/hex_text.h"

#include <cstdio>

namespace pelikor {

std::string HexText(std::int32_t value) {
  // The longest output is eight digits and the terminating zero.
  char buf[16];
  const int n = std::snprintf(buf, sizeof buf, "%02X", static_cast<unsigned>(static_cast<std::uint32_t>(value)));
  return std::string(buf, static_cast<std::size_t>(n));
}

std::string DecimalText(unsigned value) { return std::to_string(value); }

}  // namespace pelikor
