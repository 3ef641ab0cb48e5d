#pragma once
// Loading a slot file, .json or .syx: the one way every program takes slots
// from a file (the library's open, compare and recovery; the companion's
// restore, compare and undo). Each entry passes the entry gate
// (slots/entry_gate.h); a file with some bad entries gives the good ones and
// a refusal naming each bad one, and the caller decides whether to take the
// good ones or refuse the file (FirstRefusal). The result remembers the
// file's extent, so that saving back to it writes what it held and no more.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "backup/backup_entry.h"
#include "backup/backup_file.h"
#include "core/result.h"
#include "slots/entry_gate.h"

namespace pelikor::backup {

// What a file holds, as it was loaded.
struct FileExtent {
  BackupFormat format = BackupFormat::kUnknown;
  // .json: the position of every entry that has one (0-63, not repeated),
  // refused entries included, in file order.
  std::vector<int> positions;
  // .syx: how many messages the file holds, refused ones and those past
  // slot 63 included, and the slot the first of them was loaded into.
  int messages = 0;
  int first = 0;
};

struct LoadedSlots {
  FileExtent extent;
  std::string device;                 // .json: the greeting ("device"), UTF-8; else empty
  // The good entries in file order. .json: both fields, but for a field the
  // file gives as null; .syx: the message alone (description nullopt),
  // message k at slot first + k.
  std::vector<PlacedSlot> entries;
  // The bad ones, each by name: entry is its index in "slots" or its number
  // among the messages (from 0), position its slot where known.
  std::vector<EntryRefusal> refused;
  // .syx: messages that would go past slot 63 and were not loaded.
  int past_end = 0;
};

// The file's bytes taken as format (kJson or kSyx), a .syx's messages placed
// from slot first (0-63) on. The error is a fault of the file as a whole:
// for .json those of ReadJsonSlots (kNotJson, kDuplicateKey, kNoSlotList,
// kTooLarge, ...), for .syx those of SplitSyx (kSyxNoStart, kTooLarge);
// kCannotRead (EINVAL) for kUnknown or a first outside 0-63.
[[nodiscard]] Result<LoadedSlots, BackupError> LoadSlotBytes(std::string_view bytes, BackupFormat format,
                                                             int first = 0);

// The same for a file on disk, its format by its name (FormatOf); the
// errors of ReadBackupFile too. A name that is neither .json nor .syx is
// kCannotRead (EINVAL): callers refuse it first, in their own words.
[[nodiscard]] Result<LoadedSlots, BackupError> LoadSlotFile(const std::string& path, int first = 0);

// For a caller that takes a file whole or not at all: the first refusal as
// the file's error (RefusalError: refusal set, entry and position its);
// nullopt when nothing was refused.
[[nodiscard]] std::optional<BackupError> FirstRefusal(const LoadedSlots& loaded);

}  // namespace pelikor::backup
