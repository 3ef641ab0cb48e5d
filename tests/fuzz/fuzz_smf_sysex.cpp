// The Standard MIDI File reader takes any bytes: it gives whole SysEx
// messages from within the file, or an error at an offset within it; it
// never reads past the end (AddressSanitizer watches) nor lets an exception out.

#include <cstdint>
#include <cstdlib>
#include <span>

#include "midi/smf_sysex.h"
#include "midi/sysex_check.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const auto found = pelikor::midi::SmfSysexMessages(std::span<const std::uint8_t>(data, size));
  if (!found) {
    if (found.error().offset < 0 || static_cast<std::size_t>(found.error().offset) > size) std::abort();
    return 0;
  }
  std::size_t total = 0;
  for (const auto& m : *found) {
    if (!pelikor::midi::IsWholeSysex(m.bytes, m.bytes.size())) std::abort();
    if (m.offset < 0 || static_cast<std::size_t>(m.offset) >= size) std::abort();
    total += m.bytes.size();
  }
  // Each message's bytes come from the file, at most one F0 added per event.
  if (total > 2 * size) std::abort();
  return 0;
}
