#pragma once
// Undo files: before a write sends anything to a slot, the slot's prior
// content is added to this run's undo file, a JSON backup (json_backup.h)
// named zpet-YYYY-MM-DDTHH-MM-SS[.NN]-PORT.json in the user's state folder.
// The newest by name is the last write; only the newest kUndoFilesKept stay.

#include <chrono>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "backup/backup_entry.h"

namespace pelikor::backup {

inline constexpr int kUndoFilesKept = 50;

// $XDG_STATE_HOME/pelikor (when absolute), else $HOME/.local/state/pelikor; on Windows
// %LOCALAPPDATA%\pelikor. Empty when none of these variables is set.
[[nodiscard]] std::string UndoFolder();

// zpet-<local time>-<port>.json: the port's last path part, every byte but
// A-Z a-z 0-9 _ . - made '_'. taken: 1-99 gives ".NN" after the seconds, for
// a second run in the same second (it still sorts after the first).
[[nodiscard]] std::string UndoFileName(std::chrono::system_clock::time_point when, std::string_view port,
                                       int taken = 0);
[[nodiscard]] bool IsUndoFileName(std::string_view name);

// The folder's undo file with the greatest name, as a path; nullopt: none.
[[nodiscard]] std::optional<std::string> NewestUndoFile(const std::string& folder);

// Removes the folder's undo files but the newest keep; other files stay.
void PruneUndoFiles(const std::string& folder, int keep = kUndoFilesKept);

// One run's undo file. Nothing is created until the first Record.
class UndoRecorder {
 public:
  // A new file in folder for this port, named now (UndoFileName) and not
  // yet taken; the greeting goes in as the backup's "device".
  UndoRecorder(const std::string& folder, std::string_view port, std::string greeting);

  // Adds the slot's content before the write (a position already recorded
  // keeps its first content) and replaces the file; the first call makes the
  // folder and prunes old undo files. An error: the file was not written
  // (kCannotWrite with sys_errno, kIsADirectory, or EncodeJson's).
  [[nodiscard]] std::optional<BackupError> Record(int position, const SlotImage& before);

  [[nodiscard]] const std::string& path() const { return path_; }
  [[nodiscard]] const std::vector<BackupEntry>& entries() const { return entries_; }

 private:
  std::string folder_;
  std::string path_;
  std::string greeting_;
  std::vector<BackupEntry> entries_;
};

}  // namespace pelikor::backup
