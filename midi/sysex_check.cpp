/*
 * Tests the length, the two framing bytes and the data between.
 */
#include "midi/sysex_check.h"

#include <algorithm>

namespace pelikor::midi {

bool IsWholeSysex(std::span<const std::uint8_t> bytes, std::size_t max_length) {
  // At least two bytes keep front(), back() and the inner range valid.
  if (bytes.size() < 2 || bytes.size() > max_length) return false;
  if (bytes.front() != 0xF0 || bytes.back() != 0xF7) return false;
  return std::none_of(bytes.begin() + 1, bytes.end() - 1, [](std::uint8_t b) { return b >= 0x80; });
}

}  // namespace pelikor::midi
