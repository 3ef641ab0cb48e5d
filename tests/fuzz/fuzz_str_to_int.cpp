// The text-to-integer conversion takes any bytes: it converts or throws
// ConversionError naming the whole text, and nothing else happens.

#include <cstdint>
#include <cstdlib>
#include <string>

#include "core/str_to_int.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  try {
    const std::int32_t v = pelikor::StrToInt(text);
    // A decimal text that converts must print back to the same digits.
    const auto start = text.find_first_not_of(' ');
    const std::string cut = text.substr(0, text.find('\0'));
    if (start != std::string::npos && cut.find_first_not_of("0123456789", start) == std::string::npos &&
        cut[start] != '0' && std::to_string(v) != cut.substr(start))
      std::abort();
  } catch (const pelikor::ConversionError& e) {
    if (e.message() != "'" + text + "' is not a valid integer value") std::abort();
  }
  return 0;
}
