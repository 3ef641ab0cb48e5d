/*
 * Brings both file formats into one LoadedSlots. LoadSlotFile takes the format from the name and
 * reads the bytes, LoadSlotBytes passes them to the JSON reader or the SysEx splitter, and
 * FromJson or FromSyx fills the result. A fault of the whole file is returned as the error, while
 * a bad entry only joins the refused list.
 */
#include "backup/slot_file_load.h"

#include <cerrno>

#include "backup/json_backup.h"
#include "backup/syx_backup.h"
#include "slots/slot_address.h"

namespace pelikor::backup {

namespace {

BackupError Invalid() {
  BackupError e = MakeBackupError(BackupErrc::kCannotRead);
  e.sys_errno = EINVAL;
  return e;
}

// The port and time stamp are not carried over.
LoadedSlots FromJson(JsonSlots&& json) {
  LoadedSlots out;
  out.extent.format = BackupFormat::kJson;
  out.extent.positions = std::move(json.positions);
  out.device = std::move(json.device);
  out.entries = std::move(json.entries);
  out.refused = std::move(json.refused);
  return out;
}

LoadedSlots FromSyx(const std::vector<SyxMessage>& messages, int first) {
  LoadedSlots out;
  out.extent.format = BackupFormat::kSyx;
  out.extent.messages = static_cast<int>(messages.size());
  out.extent.first = first;
  for (std::size_t k = 0; k < messages.size(); ++k) {
    const int position = first + static_cast<int>(k);
    // With first 62 and four messages, two land in slots 62 and 63 and past_end becomes 2. Those
    // beyond the end skip the gate, so they never show up as refused.
    if (position >= kSlotCount) {
      ++out.past_end;
      continue;
    }
    auto message = GateMessage(messages[k].bytes);
    if (!message)
      out.refused.push_back(Placed(message.error(), position, static_cast<int>(k)));
    else
      out.entries.push_back({position, {std::nullopt, std::move(*message)}});
  }
  return out;
}

}  // namespace

Result<LoadedSlots, BackupError> LoadSlotBytes(std::string_view bytes, BackupFormat format, int first) {
  // Checked for both formats, though only .syx uses it.
  if (first < 0 || first >= kSlotCount) return Fail(Invalid());
  switch (format) {
    case BackupFormat::kJson: {
      auto json = ReadJsonSlots(bytes);
      if (!json) return Fail(json.error());
      return FromJson(std::move(*json));
    }
    case BackupFormat::kSyx: {
      auto messages = SplitSyx(bytes);
      if (!messages) return Fail(messages.error());
      return FromSyx(*messages, first);
    }
    case BackupFormat::kUnknown: break;
  }
  return Fail(Invalid());
}

Result<LoadedSlots, BackupError> LoadSlotFile(const std::string& path, int first) {
  const BackupFormat format = FormatOf(path);
  if (format == BackupFormat::kUnknown) return Fail(Invalid());
  auto bytes = ReadBackupFile(path);
  if (!bytes) return Fail(bytes.error());
  return LoadSlotBytes(*bytes, format, first);
}

std::optional<BackupError> FirstRefusal(const LoadedSlots& loaded) {
  if (loaded.refused.empty()) return std::nullopt;
  return RefusalError(loaded.refused.front());
}

}  // namespace pelikor::backup
