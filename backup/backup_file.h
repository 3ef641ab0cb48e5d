#pragma once
// Backup files on disk: the format a name asks for, reading a file (refusing
// one over kMaxFileSize unread) and replacing one atomically.

#include <optional>
#include <string>
#include <string_view>

#include "backup/backup_entry.h"
#include "core/result.h"

namespace pelikor::backup {

enum class BackupFormat { kJson, kSyx, kUnknown };

// By the name's ending: ".json" or ".syx" (either case).
[[nodiscard]] BackupFormat FormatOf(std::string_view path);

// The file's bytes. kCannotRead (sys_errno), kIsADirectory or kTooLarge.
[[nodiscard]] Result<std::string, BackupError> ReadBackupFile(const std::string& path);

// Replaces the file with bytes as core/files.h ReplaceFile does: whole or
// not at all, never through a planted link, keeping its permissions.
// nullopt: written; else kCannotWrite (sys_errno) or kIsADirectory.
[[nodiscard]] std::optional<BackupError> WriteBackupFile(const std::string& path, std::string_view bytes);

// Whether WriteBackupFile(path, ...) can be expected to work, checked before
// the slots are read: the folder exists and takes a new file.
[[nodiscard]] std::optional<BackupError> CheckBackupTarget(const std::string& path);

}  // namespace pelikor::backup
