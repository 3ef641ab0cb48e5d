#pragma once
// What a backup file holds, and why a file could not be read or written, as
// values for each program to word its own way.

#include <cstddef>
#include <optional>
#include <string>

#include "slots/entry_gate.h"
#include "slots/slot_transfer.h"

namespace pelikor::backup {

// A file over this size is refused before it is parsed.
inline constexpr std::size_t kMaxFileSize = 1024 * 1024;

struct BackupEntry {
  int position = 0;  // 0-63
  SlotImage image;   // description: the 16-byte field, Windows-1250
  friend bool operator==(const BackupEntry&, const BackupEntry&) = default;
};

enum class BackupErrc {
  // The file as a whole.
  kCannotRead,       // sys_errno says why
  kCannotWrite,      // sys_errno says why
  kIsADirectory,
  kTooLarge,         // over kMaxFileSize; not parsed
  kNotJson,          // offset: where the JSON parser gave up (a NUL included); -1: not known
  kJsonNumberTooLarge,  // offset: where; text: the number as written (1e400, or a message without quotes)
  kNotRegularFile,   // a pipe, a device, a socket: refused unopened or unread
  kNoSlotList,       // not an object with a "slots" list (and "device", if any, a text)
  kDuplicateKey,     // an object names a key twice (text: the key; entry: the slot entry holding it, or -1)
  // One JSON entry (entry; position once known; text: the value as given).
  kBadEntry,             // not an object with "position" (integer), "description" (text; may be left out
                         // when "description_hex" is there) and "message" (text)
  kBadDescriptionHex,    // "description_hex" not a text of exactly 16 hex byte pairs
  kBadPosition,          // outside 0-63
  kRepeatedPosition,     // an earlier entry has it
  kDescriptionNotCp1250, // a character Windows-1250 does not have (or, when writing, a byte it leaves undefined)
  kDescriptionTooLong,   // over 16 characters
  kDescriptionControl,   // a control character
  kBadMessageText,       // not hex byte pairs (spaces between them allowed)
  kMessageTooLong,       // over 16 bytes
  kMessageRunsOn,        // under 16 bytes and no F7 as byte 2-15: a read runs on past it into the bytes behind
  kMessageNotWhole,      // not one whole message F0 ... F7 (no F0 first, a byte of 80 or above, bytes after the F7)
  // A .syx file (offset: of the byte concerned, or of the message's F0).
  kSyxNoStart,        // a byte between messages that is not F0
  kSyxUnterminated,   // a message with no F7 before the next F0 or the end
  kSyxDataByte,       // a byte of 80 hex or above inside a message
  kSyxTooLong,        // a message over 16 bytes
  // Writing a .syx file.
  kSyxNothingToWrite,  // no entry has a whole SysEx message: the file would be empty
};

struct BackupError {
  BackupErrc code = BackupErrc::kCannotRead;
  int entry = -1;         // JSON: index in "slots", from 0; -1: none
  int position = -1;      // the slot concerned, once known; -1: none
  long long offset = -1;  // byte offset in the file; -1: none
  int sys_errno = 0;
  std::string text;       // the value concerned as given (UTF-8 for JSON), or the byte as two hex digits
  // A fault of one entry found by the entry gate (slots/entry_gate.h): its
  // refusal, which words it; code is then the nearest of the above.
  std::optional<EntryRefusal> refusal;
};

[[nodiscard]] inline BackupError MakeBackupError(BackupErrc code) {
  BackupError e;
  e.code = code;
  return e;
}

}  // namespace pelikor::backup
