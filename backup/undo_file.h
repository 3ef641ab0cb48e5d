#pragma once
// Undo files: before a write sends anything to a slot, the slot's prior
// content is added to this run's undo file, a JSON backup (json_backup.h)
// named zpet-YYYY-MM-DDTHH-MM-SS[.NN]-PORT.json in the user's state folder,
// which also records the port, the device's greeting and the UTC time of
// the run (WriteStamp). Undo files are ordered by that time; a file of an
// earlier version, without it, by the local time of its name. Only the
// newest kUndoFilesKept stay.

#include <chrono>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "backup/backup_entry.h"
#include "backup/json_backup.h"
#include "core/result.h"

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

// "2026-12-29T21:00:14.123Z", and back (nullopt: not of that shape, or no such time).
[[nodiscard]] std::string FormatUtc(std::chrono::system_clock::time_point when);
[[nodiscard]] std::optional<std::chrono::system_clock::time_point> ParseUtc(std::string_view text);

// Whether two port names open the same port: the same text, or the same
// device once COMn is mapped and links (/dev/serial/by-id/...) are followed.
[[nodiscard]] bool SamePort(std::string_view a, std::string_view b);

// One undo file as the folder holds it.
struct UndoFileInfo {
  std::string name;    // the file's name in the folder
  bool readable = false;  // it read as a JSON backup; the fields below but when are empty otherwise
  std::string port;    // as recorded; empty in a file of an earlier version
  std::string device;  // the greeting recorded, UTF-8
  std::chrono::system_clock::time_point when;  // the UTC time recorded, else the name's local time
  bool when_recorded = false;  // when is the recorded time, not the name's
};

// The folder's undo files, oldest first (by when; the same when, by name).
[[nodiscard]] std::vector<UndoFileInfo> ListUndoFiles(const std::string& folder);

// The undo file undo takes for a port: the newest of those written through
// it. A file that records no port (or does not read) counts as the port's
// when its name's port part is the port's (UndoFileName).
struct UndoChoice {
  std::string path;
  UndoFileInfo info;
  // The choice rested on the file's name (its local time, its port part):
  // a file of an earlier version, or one that does not read.
  bool by_name = false;
};
struct NoUndoFile {
  int other_ports = 0;  // undo files of other ports in the folder
};
[[nodiscard]] Result<UndoChoice, NoUndoFile> NewestUndoFileFor(const std::string& folder, std::string_view port);

// Whether an undo file's slots are the device's that greets so now
// (Windows-1250, as it sends it): the file records no greeting (UndoFileInfo
// device, UTF-8), or that one.
[[nodiscard]] bool UndoOfDevice(std::string_view recorded_device, std::string_view greeting);

// The folder's newest undo file of any port, as a path; nullopt: none.
[[nodiscard]] std::optional<std::string> NewestUndoFile(const std::string& folder);

// Removes the folder's undo files but the newest keep (ListUndoFiles's
// order); other files stay.
void PruneUndoFiles(const std::string& folder, int keep = kUndoFilesKept);

// One run's undo file. Nothing is created until the first Record.
class UndoRecorder {
 public:
  // A new file in folder for this port, named now (UndoFileName) and not
  // yet taken; the port, now (UTC) and the greeting go into it (WriteStamp,
  // the backup's "device").
  UndoRecorder(const std::string& folder, std::string_view port, std::string greeting);

  // Adds the slot's content before the write (a position already recorded
  // keeps its first content) and replaces the file; the first call makes the
  // folder and prunes old undo files. An error: the file was not written
  // (kCannotWrite with sys_errno, kIsADirectory, or EncodeJson's).
  [[nodiscard]] Result<void, BackupError> Record(int position, const SlotImage& before);

  [[nodiscard]] const std::string& path() const { return path_; }
  [[nodiscard]] const std::vector<BackupEntry>& entries() const { return entries_; }

 private:
  std::string folder_;
  std::string path_;
  std::string greeting_;
  WriteStamp stamp_;
  std::vector<BackupEntry> entries_;
};

}  // namespace pelikor::backup
