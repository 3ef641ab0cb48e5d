#include "core/hex_text.h"

namespace pelikor {

// By hand: snprintf's parsing of the format costs more than the digits,
// and every byte of every message shown comes through here.
std::string HexText(std::int32_t value) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  auto v = static_cast<std::uint32_t>(value);
  std::string out;
  do {
    out.insert(out.begin(), kDigits[v & 15]);
    v >>= 4;
  } while (v != 0);
  if (out.size() < 2) out.insert(out.begin(), '0');
  return out;
}

std::string DecimalText(unsigned value) { return std::to_string(value); }

}  // namespace pelikor
