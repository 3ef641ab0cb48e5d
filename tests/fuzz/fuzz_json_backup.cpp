// The JSON backup decoder takes any bytes: it returns entries or an error
// value, never lets an exception out (one that escapes here is reported), and
// what it accepts encodes and reads back the same.

#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "backup/json_backup.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const auto decoded = pelikor::backup::DecodeJson(text);
  if (!decoded) return 0;
  const auto encoded = pelikor::backup::EncodeJson(decoded->entries, "");
  if (!encoded) std::abort();
  const auto again = pelikor::backup::DecodeJson(*encoded);
  if (!again || again->entries != decoded->entries) std::abort();
  return 0;
}
