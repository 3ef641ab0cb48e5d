#include "backup/backup_file.h"

#include <algorithm>
#include <cctype>
#include <optional>

#include "core/files.h"

namespace pelikor::backup {

namespace {

bool EndsWith(std::string_view s, std::string_view suffix) {
  return s.size() >= suffix.size() &&
         std::equal(suffix.begin(), suffix.end(), s.end() - static_cast<std::ptrdiff_t>(suffix.size()),
                    [](char a, char b) { return a == std::tolower(static_cast<unsigned char>(b)); });
}

std::optional<BackupError> FromFile(const FileError& f, BackupErrc otherwise) {
  if (f.ok()) return std::nullopt;
  BackupError e = MakeBackupError(BackupErrc::kCannotRead);
  e.code = f.code == FileErrc::kTooLarge ? BackupErrc::kTooLarge
           : f.code == FileErrc::kIsADirectory ? BackupErrc::kIsADirectory
                                               : otherwise;
  e.sys_errno = f.sys_errno;
  return e;
}

}  // namespace

BackupFormat FormatOf(std::string_view path) {
  if (EndsWith(path, ".json")) return BackupFormat::kJson;
  if (EndsWith(path, ".syx")) return BackupFormat::kSyx;
  return BackupFormat::kUnknown;
}

Result<std::string, BackupError> ReadBackupFile(const std::string& path) {
  auto bytes = ReadWholeFile(path, kMaxFileSize);
  if (!bytes) return Fail(*FromFile(bytes.error(), BackupErrc::kCannotRead));
  return std::move(*bytes);
}

std::optional<BackupError> WriteBackupFile(const std::string& path, std::string_view bytes) {
  return FromFile(ReplaceFile(path, bytes), BackupErrc::kCannotWrite);
}

std::optional<BackupError> CheckBackupTarget(const std::string& path) {
  return FromFile(CheckReplaceable(path), BackupErrc::kCannotWrite);
}

}  // namespace pelikor::backup
