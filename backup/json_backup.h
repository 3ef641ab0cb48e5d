#pragma once
// The JSON backup:
//   {"device": greeting, "slots": [{"position": 2, "description": "Žluťoučký kůň   ",
//                                   "message": "F04110421240007F0041F7"}, ...]}
// Descriptions are UTF-8 in the file and Windows-1250 bytes in memory;
// messages are hex byte pairs, read as ParseMessageHex (slots/slot_text_codec.h)
// reads them and written without blanks.
// A description that is no Windows-1250 text (a control byte, or a byte
// Windows-1250 leaves undefined) is kept as its 16 bytes in hex:
//   {"position": 4, "description": "Ab\uFFFDcd           ", "description_hex": "416200636420...", ...}
// "description_hex" is then what the slot holds; "description" beside it is
// only for people to read (each such byte shown as U+FFFD) and is not read back.

#include <string>
#include <string_view>
#include <vector>

#include "backup/backup_entry.h"
#include "core/result.h"

namespace pelikor::backup {

// Where and when an undo file's slots were about to be changed (backup/undo_file.h):
//   {"device": ..., "port": "/dev/ttyUSB0", "written": "2026-12-29T21:00:14.123Z", "slots": [...]}
// "written" is UTC, so that the order of undo files is that of the writes
// whatever the local time did between them.
struct WriteStamp {
  std::string port;     // UTF-8, as the user named it
  std::string written;  // UTC, as FormatUtc (backup/undo_file.h) writes it
  friend bool operator==(const WriteStamp&, const WriteStamp&) = default;
};

struct JsonBackup {
  std::string device;  // the greeting, UTF-8 as in the file; empty when the file has none
  // The texts "port" and "written" where the file has them (undo files since
  // they record them); each empty otherwise, or when it is not a text.
  WriteStamp stamp;
  std::vector<BackupEntry> entries;  // in file order
};

// The file's text for these entries, in their order; the greeting (Windows-
// 1250) goes in as "device". What is written reads back the same: a
// description that is text goes in as "description", any other as
// "description_hex" (above). A description over 16 bytes
// (kDescriptionTooLong), a bad or repeated position, a message over 16 bytes,
// or one that no read could give back (kMessageRunsOn: under 16 bytes with no
// F7 as byte 2-15) is refused, naming the entry.
// stamp, when given, goes in as "port" and "written".
[[nodiscard]] Result<std::string, BackupError> EncodeJson(const std::vector<BackupEntry>& entries,
                                                          std::string_view greeting,
                                                          const WriteStamp* stamp = nullptr);

// Parses and checks the whole text: positions 0-63 and unique, descriptions
// of at most 16 Windows-1250 characters without control characters (held
// padded with spaces to 16 bytes) or "description_hex" of exactly 16 bytes
// (taken as they are, whatever "description" says), messages of 16 bytes, or
// fewer ending with an F7 as byte 2-15 (kMessageRunsOn otherwise: a read of
// the slot would run on into the bytes behind them). The first
// fault found is the error, naming its entry; no entries are returned then.
// A text over kMaxFileSize is kTooLarge, unparsed; one holding a NUL is
// kNotJson at the NUL (the document must be the whole text); a number beyond
// a double's range is kJsonNumberTooLarge. No exception leaves it.
[[nodiscard]] Result<JsonBackup, BackupError> DecodeJson(std::string_view text);

}  // namespace pelikor::backup
