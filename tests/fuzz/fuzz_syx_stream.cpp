// The .syx splitter of the import takes any bytes: what it splits is whole
// messages that, put back together, are the file itself; on a fault the
// offset lies within the file.

#include <cstdint>
#include <cstdlib>
#include <span>

#include "midi/sysex_check.h"
#include "midi/syx_stream.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::span<const std::uint8_t> bytes(data, size);
  const auto split = pelikor::midi::SplitSyxStream(bytes);
  if (!split) {
    if (split.error().offset < 0 || static_cast<std::size_t>(split.error().offset) >= size) std::abort();
    return 0;
  }
  std::size_t at = 0;
  for (const auto& m : *split) {
    if (static_cast<std::size_t>(m.offset) != at) std::abort();
    if (!pelikor::midi::IsWholeSysex(m.bytes, m.bytes.size())) std::abort();
    for (const auto b : m.bytes)
      if (data[at++] != b) std::abort();
  }
  if (at != size) std::abort();
  return 0;
}
