#pragma once
// The .syx backup: the slots' messages as raw bytes, one after another, as
// other MIDI tools read and send them. It holds no positions or descriptions.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "backup/backup_entry.h"
#include "core/result.h"

namespace pelikor::backup {

struct SyxEncoding {
  std::string bytes;
  std::vector<int> written;  // positions whose message is in bytes, in order
  std::vector<int> skipped;  // positions whose message is no complete SysEx message
};

// The messages of the entries, in their order; an entry whose message is not
// a whole SysEx message of at most 16 bytes (midi::IsWholeSysex) is left out
// and named in skipped.
[[nodiscard]] SyxEncoding EncodeSyx(const std::vector<BackupEntry>& entries);

struct SyxMessage {
  long long offset = 0;  // of its F0 in the file
  std::vector<std::uint8_t> bytes;
};

// Cuts the file into its messages, unchecked: each runs from an F0 to the
// first F7 after it, else to the byte before the next F0, else to the end.
// A byte that is not F0 where a message should begin is kSyxNoStart at it
// (the file is then no .syx at all); over kMaxFileSize is kTooLarge.
[[nodiscard]] Result<std::vector<SyxMessage>, BackupError> SplitSyx(std::string_view bytes);

// A message the entry gate refused, as the file's error (refusal set):
// kSyxDataByte at the byte, kSyxTooLong or kSyxUnterminated at the message's F0.
[[nodiscard]] BackupError SyxRefusalError(const SyxMessage& message, const EntryRefusal& refusal);

// All or nothing: SplitSyx, then each message through the entry gate
// (GateMessage); the first refused one is the error (SyxRefusalError).
[[nodiscard]] Result<std::vector<SyxMessage>, BackupError> DecodeSyx(std::string_view bytes);

}  // namespace pelikor::backup
