#pragma once
// A .syx file as other MIDI tools write it: SysEx messages of any length,
// one after another. Split for an import, which keeps the short ones and
// counts the rest; a backup's strict reading is backup/syx_backup.h.
//
// What a MIDI receiver keeps is kept: a real-time byte (F8-FF: clock, active
// sensing) may stand inside a message and is left out of it; bytes between
// messages (a line feed at the end, a 00 at the start, stray notes) belong
// to no message and are only counted.

#include <cstdint>
#include <span>
#include <vector>

#include "core/result.h"

namespace pelikor::midi {

// F8-FF: may stand anywhere, even inside a SysEx message, and is no part of it.
[[nodiscard]] constexpr bool IsRealTimeByte(std::uint8_t b) { return b >= 0xF8; }

struct StreamMessage {
  long long offset = 0;  // of its F0 in the file
  std::vector<std::uint8_t> bytes;  // F0 ... F7, whole, without the real-time bytes that stood inside
};

struct SyxStream {
  std::vector<StreamMessage> messages;
  long long skipped = 0;  // bytes outside any message
};

enum class SyxStreamErrc {
  kDataByte,      // a status byte (80-F6) inside a message, which ends it without F7 (offset: the byte)
  kUnterminated,  // the file ends inside a message (offset: its F0)
};

struct SyxStreamError {
  SyxStreamErrc code = SyxStreamErrc::kDataByte;
  long long offset = 0;
};

// Every message of the file, in order; an empty file has none. A message
// that cannot be had whole is the error (the first such).
[[nodiscard]] Result<SyxStream, SyxStreamError> SplitSyxStream(std::span<const std::uint8_t> bytes);

}  // namespace pelikor::midi
