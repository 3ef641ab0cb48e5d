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
// (kDescriptionTooLong), a bad or repeated position, or a message that is
// not what a read gives back (the entry gate's EntryForm::kAsHeld:
// kMessageTooLong over 16 bytes, kMessageRunsOn under 16 with no F7 as byte
// 2-15, kMessageNotWhole with bytes after that F7) is refused, naming the entry.
// stamp, when given, goes in as "port" and "written".
[[nodiscard]] Result<std::string, BackupError> EncodeJson(const std::vector<BackupEntry>& entries,
                                                          std::string_view greeting,
                                                          const WriteStamp* stamp = nullptr);
// The same for cells of which a field may be left out (nullopt): it goes in
// as null ("description": null, "message": null), one field at least.
[[nodiscard]] Result<std::string, BackupError> EncodeJsonCells(const std::vector<PlacedSlot>& entries,
                                                               std::string_view greeting,
                                                               const WriteStamp* stamp = nullptr);

// Parses the whole text and takes each entry of "slots" through the entry
// gate (slots/entry_gate.h): positions 0-63 and unique, "description" as
// text (GateDescriptionText) or "description_hex" as the lossless byte form
// (taken whatever "description" says), "message" as hex pairs of one whole
// message (GateMessageHex). The good entries come back in file order, each
// other one as a refusal naming it (entry: its index in "slots").
// Faults of the file as a whole are the error: a text over kMaxFileSize is
// kTooLarge, unparsed; one holding a NUL is kNotJson at the NUL (the document
// must be the whole text); a number beyond a double's range is
// kJsonNumberTooLarge; a key named twice in one object is kDuplicateKey;
// no "slots" list is kNoSlotList. No exception leaves it.
struct JsonSlots {
  std::string device;                 // as JsonBackup's
  WriteStamp stamp;                   // as JsonBackup's
  // The good ones, in file order. A field the file gives as null is not part
  // of its entry (nullopt): a recovery file's slot of which one field is known.
  std::vector<PlacedSlot> entries;
  std::vector<EntryRefusal> refused;  // the others, in file order
  // Every entry's position that is one (0-63, not repeated), refused or not,
  // in file order: what the file holds.
  std::vector<int> positions;
};
[[nodiscard]] Result<JsonSlots, BackupError> ReadJsonSlots(std::string_view text);

// All or nothing: ReadJsonSlots, with the first refused entry as the error
// (RefusalError), and an entry with a null field kBadEntry; no entries are
// returned then.
[[nodiscard]] Result<JsonBackup, BackupError> DecodeJson(std::string_view text);

// A refused entry as a file's error: refusal set, code the nearest
// BackupErrc (kMessageNotWhole where none is nearer), entry and position its.
[[nodiscard]] BackupError RefusalError(const EntryRefusal& refusal);

}  // namespace pelikor::backup
