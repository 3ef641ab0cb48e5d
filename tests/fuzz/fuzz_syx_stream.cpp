// The .syx splitter of the import takes any bytes: what it splits is whole
// messages that, with the real-time bytes that stood inside them and the
// bytes it passed over between them, are the file itself; on a fault the
// offset lies within the file.

#include <cstdint>
#include <cstdlib>
#include <span>

#include "midi/sysex_check.h"
#include "midi/syx_stream.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using pelikor::midi::IsRealTimeByte;
  const std::span<const std::uint8_t> bytes(data, size);
  const auto split = pelikor::midi::SplitSyxStream(bytes);
  if (!split) {
    if (split.error().offset < 0 || static_cast<std::size_t>(split.error().offset) >= size) std::abort();
    return 0;
  }
  std::size_t at = 0;
  long long skipped = 0;
  for (const auto& m : split->messages) {
    if (static_cast<std::size_t>(m.offset) < at) std::abort();
    // Between messages: no F0, else it would have begun one.
    for (; at < static_cast<std::size_t>(m.offset); ++at, ++skipped)
      if (data[at] == 0xF0) std::abort();
    if (!pelikor::midi::IsWholeSysex(m.bytes, m.bytes.size())) std::abort();
    for (const auto b : m.bytes) {
      while (at < size && IsRealTimeByte(data[at])) ++at;
      if (at >= size || data[at++] != b) std::abort();
    }
  }
  for (; at < size; ++at, ++skipped)
    if (data[at] == 0xF0) std::abort();
  if (skipped != split->skipped) std::abort();
  return 0;
}
