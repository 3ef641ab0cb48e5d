#include "backup/backup_file.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <optional>

#include "backup/json_backup.h"
#include "backup/syx_backup.h"
#include "core/files.h"

namespace pelikor::backup {

namespace {

// Only s is lowered, so suffix must be given in lower case: "A.JSON" matches ".json". The size
// test comes first, as stepping back past the start of s would be undefined.
bool EndsWith(std::string_view s, std::string_view suffix) {
  return s.size() >= suffix.size() &&
         std::equal(suffix.begin(), suffix.end(), s.end() - static_cast<std::ptrdiff_t>(suffix.size()),
                    [](char a, char b) { return a == std::tolower(static_cast<unsigned char>(b)); });
}

std::optional<BackupError> FromFile(const FileError& f, BackupErrc otherwise) {
  if (f.ok()) return std::nullopt;
  BackupError e = MakeBackupError(BackupErrc::kCannotRead);
  // These three codes mean the same for reading and writing; any other failure becomes the
  // caller's otherwise, with sys_errno to tell why.
  e.code = f.code == FileErrc::kTooLarge ? BackupErrc::kTooLarge
           : f.code == FileErrc::kIsADirectory ? BackupErrc::kIsADirectory
           : f.code == FileErrc::kNotRegular   ? BackupErrc::kNotRegularFile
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
  // Relies on a failed read carrying an error that is not ok(): FromFile() returns nullopt for
  // ok(), and the dereference needs a value.
  if (!bytes) return Fail(*FromFile(bytes.error(), BackupErrc::kCannotRead));
  return std::move(*bytes);
}

Result<void, BackupError> WriteBackupFile(const std::string& path, std::string_view bytes) {
  if (auto e = FromFile(ReplaceFile(path, bytes), BackupErrc::kCannotWrite)) return Fail(std::move(*e));
  return {};
}

Result<void, BackupError> CheckBackupTarget(const std::string& path) {
  if (auto e = FromFile(CheckReplaceable(path), BackupErrc::kCannotWrite)) return Fail(std::move(*e));
  return {};
}

Result<SavedBackup, BackupError> SaveBackupFile(const std::string& path, const std::vector<BackupEntry>& entries,
                                                std::string_view greeting) {
  SavedBackup saved;
  std::string bytes;
  switch (FormatOf(path)) {
    case BackupFormat::kJson: {
      auto json = EncodeJson(entries, greeting);
      if (!json) return Fail(json.error());
      bytes = std::move(*json);
      for (const BackupEntry& e : entries) saved.written.push_back(e.position);
      break;
    }
    case BackupFormat::kSyx: {
      SyxEncoding syx = EncodeSyx(entries);
      // An empty file is no backup, and a restore refuses it.
      if (syx.written.empty()) return Fail(MakeBackupError(BackupErrc::kSyxNothingToWrite));
      bytes = std::move(syx.bytes);
      saved.written = std::move(syx.written);
      saved.skipped = std::move(syx.skipped);
      break;
    }
    case BackupFormat::kUnknown: {
      BackupError e = MakeBackupError(BackupErrc::kCannotWrite);
      e.sys_errno = EINVAL;
      return Fail(e);
    }
  }
  if (auto written = WriteBackupFile(path, bytes); !written) return Fail(written.error());
  return saved;
}

}  // namespace pelikor::backup
