#pragma once
// Backup files on disk: the format a name asks for, reading a file (refusing
// one over kMaxFileSize unread), replacing one atomically, and saving slots.

#include <string>
#include <string_view>
#include <vector>

#include "backup/backup_entry.h"
#include "core/result.h"

namespace pelikor::backup {

enum class BackupFormat { kJson, kSyx, kUnknown };

// By the name's ending: ".json" or ".syx" (either case).
[[nodiscard]] BackupFormat FormatOf(std::string_view path);

// The file's bytes. kCannotRead (sys_errno), kIsADirectory, kNotRegularFile
// (a pipe or a device: not waited for, not read) or kTooLarge.
[[nodiscard]] Result<std::string, BackupError> ReadBackupFile(const std::string& path);

// Replaces the file with bytes as core/files.h ReplaceFile does: whole or
// not at all, never through a planted link, keeping its permissions.
// An error: kCannotWrite (sys_errno) or kIsADirectory.
[[nodiscard]] Result<void, BackupError> WriteBackupFile(const std::string& path, std::string_view bytes);

// Whether WriteBackupFile(path, ...) can be expected to work, checked before
// the slots are read: the folder exists and takes a new file.
[[nodiscard]] Result<void, BackupError> CheckBackupTarget(const std::string& path);

struct SavedBackup {
  std::vector<int> written;  // positions in the file, in order
  std::vector<int> skipped;  // .syx: positions left out, their message being no whole SysEx message
};

// Encodes entries as the name asks (FormatOf): JSON with the greeting
// (EncodeJson) or .syx (EncodeSyx), then replaces the file (WriteBackupFile).
// Callers refuse other names first, in their own words; such a name writes
// nothing and is kCannotWrite (EINVAL). An entry JSON refuses is EncodeJson's
// error and nothing is written; so is kSyxNothingToWrite, a .syx for entries
// none of which holds a whole SysEx message; kCannotWrite or kIsADirectory:
// the file could not be replaced.
[[nodiscard]] Result<SavedBackup, BackupError> SaveBackupFile(const std::string& path,
                                                              const std::vector<BackupEntry>& entries,
                                                              std::string_view greeting);

}  // namespace pelikor::backup
