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

// Splits the file into its messages and checks each: it starts with F0 where
// the previous one ended, has no byte of 80 hex or above before its F7, and
// is at most 16 bytes. The first fault is the error, with the offset of the
// byte concerned (kSyxNoStart, kSyxDataByte) or of the message's F0
// (kSyxUnterminated, kSyxTooLong). A text over kMaxFileSize is kTooLarge.
[[nodiscard]] Result<std::vector<SyxMessage>, BackupError> DecodeSyx(std::string_view bytes);

}  // namespace pelikor::backup
