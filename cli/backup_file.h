#pragma once
// Backup files: JSON (position, description, message hex per slot) for
// restoring and diffing, and .syx (the messages' raw bytes) for other tools.

#include <string>
#include <vector>

#include "cli/device_session.h"

namespace pelikor::cli {

enum class BackupFormat { kJson, kSyx, kUnknown };
[[nodiscard]] BackupFormat FormatOf(const std::string& path);

// The file's bytes for these slots (descriptions from Windows-1250 to UTF-8).
// For .syx, slots whose message is not a complete F0 ... F7 message are left
// out and named in skipped.
[[nodiscard]] std::string JsonBackup(const std::vector<SlotContent>& slots, const std::string& greeting);
[[nodiscard]] std::string SyxBackup(const std::vector<SlotContent>& slots, std::vector<std::string>& skipped);

// Writes bytes to a temporary file beside path and renames it over path, so
// an existing file is replaced whole or not at all. false with a reason.
[[nodiscard]] bool ReplaceFile(const std::string& path, const std::string& bytes, std::string& error);

// Parses and checks a whole JSON backup: positions 0-63 and unique,
// descriptions of at most 16 Windows-1250 characters without control
// characters, messages of at most 16 hex bytes. Any bad entry: false, and
// error names it; nothing is returned then.
[[nodiscard]] bool LoadJsonBackup(const std::string& path, std::vector<SlotContent>& out, std::string& error);

}  // namespace pelikor::cli
