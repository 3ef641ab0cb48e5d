#pragma once
// Importing files and whole folders into the collection: .syx (messages one
// after another), the project's .json backups and Standard MIDI Files (.mid,
// .midi). Each file goes in whole or not at all, never in part, whatever
// ends the import (a kill included). The files read within a short time go
// in one commit (a commit per small file would cost several times what
// reading it does): a failure or a kill drops the files of that commit, and
// progress tells of a file only once it is committed.

#include <atomic>
#include <chrono>
#include <string>
#include <vector>

#include "backup/backup_entry.h"
#include "collection/collection.h"
#include "midi/smf_sysex.h"
#include "midi/syx_stream.h"

namespace pelikor::collection {

struct ImportCounts {
  int files_done = 0;   // files read to the end, broken ones included
  int added = 0;        // messages new to the collection
  int duplicates = 0;   // messages the collection (or an earlier file) already held
  int too_long = 0;     // messages over 16 bytes: they cannot go into a slot, and are not kept
  // Bytes of .syx files that belong to no message (a trailing line feed, a
  // leading 00): passed over, the messages around them kept.
  long long skipped_bytes = 0;
};

enum class BrokenErrc {
  kCannotRead,   // sys_errno
  kTooLarge,     // over backup::kMaxFileSize
  kNotRegular,   // a pipe, a device: not read
  kUnknownKind,  // named on its own but neither .syx, .json, .mid nor .midi
  kSyx,          // syx says why
  kJson,         // json says why
  kMidi,         // smf says why
  kNotFound,     // a path that does not exist
};

struct BrokenFile {
  std::string path;
  BrokenErrc code = BrokenErrc::kCannotRead;
  int sys_errno = 0;
  midi::SyxStreamError syx;
  backup::BackupError json;
  midi::SmfError smf;
};

// A folder whose files could not be listed (sys_errno says why): none of
// them was imported; the rest was.
struct UnreadableFolder {
  std::string path;
  int sys_errno = 0;
};

struct ImportReport {
  ImportCounts counts;
  std::vector<BrokenFile> broken;  // nothing of these was kept
  std::vector<UnreadableFolder> unreadable;
  bool stopped = false;            // the stop flag ended it before the last file
  // The collection refused a change (a full disk, a lock held too long): the
  // import ended there; the files of the commit under way were not kept
  // (counts holds what was kept).
  std::optional<CollectionError> failed;
};

// Told after each file.
class ImportProgress {
 public:
  virtual ~ImportProgress() = default;
  virtual void FileDone(const ImportCounts& counts, const std::string& path) = 0;
};

struct ImportOptions {
  ImportProgress* progress = nullptr;
  const std::atomic<bool>* stop = nullptr;  // checked before each file
  // How long the files read may wait for their commit (also: at most 500
  // files). 0: a commit for each file.
  std::chrono::milliseconds commit_every{100};
};

// Imports each path: a file of any of the kinds above, or a folder, whose
// files of those kinds are read at every depth (in name order; links to
// folders are not followed; files of other kinds are passed over; a folder
// that cannot be listed is reported in unreadable, the rest imported).
// Messages keep what MIDI keeps: real-time bytes inside them are left out,
// bytes of a .syx outside any message are counted (skipped_bytes); a file is
// broken only when a message in it cannot be had whole. Messages get the
// tags of the folders they lie in below and including the folder named:
// "Roland", "Roland/JV" for Roland/JV/pad.syx; a file named on its own gets
// none. Names: a backup's slot description, else the file's name (with
// " 2", " 3", ... for the further messages of one file), cut to 16
// Windows-1250 characters; a byte of a file or folder name that is no UTF-8
// becomes "_" in a name and U+FFFD in a tag. Origin: the file (absolute) and
// the index of the message in it. A message the collection holds already
// gains the tags and the origin (Collection::Add).
[[nodiscard]] ImportReport Import(Collection& collection, const std::vector<std::string>& paths,
                                  const ImportOptions& options = {});

}  // namespace pelikor::collection
