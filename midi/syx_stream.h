#pragma once
// A .syx file as other MIDI tools write it: SysEx messages of any length,
// one after another. Split for an import, which keeps the short ones and
// counts the rest; a backup's strict reading is backup/syx_backup.h.

#include <cstdint>
#include <span>
#include <vector>

#include "core/result.h"

namespace pelikor::midi {

struct StreamMessage {
  long long offset = 0;  // of its F0 in the file
  std::vector<std::uint8_t> bytes;  // F0 ... F7, whole
};

enum class SyxStreamErrc {
  kNoStart,       // a byte between messages that is not F0 (offset: the byte)
  kDataByte,      // a byte of 80 hex or above, not F7, inside a message (offset: the byte)
  kUnterminated,  // the file ends inside a message (offset: its F0)
};

struct SyxStreamError {
  SyxStreamErrc code = SyxStreamErrc::kNoStart;
  long long offset = 0;
};

// Every message of the file, in order; an empty file has none. The first
// fault is the error.
[[nodiscard]] Result<std::vector<StreamMessage>, SyxStreamError> SplitSyxStream(std::span<const std::uint8_t> bytes);

}  // namespace pelikor::midi
