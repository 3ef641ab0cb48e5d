/*
 * Builds the callback that runs before a slot is written: it records the old content, then returns
 * nullopt to let the write go on or a text that refuses it.
 */
#include "wording/undo_hook.h"

#include <memory>

#include "backup/undo_file.h"
#include "wording/error_text.h"
#include "wording/format.h"
#include "wording/messages.h"

namespace pelikor::wording {

BeforeSend UndoHook(std::string_view port, std::string greeting) {
  const std::string folder = backup::UndoFolder();
  // The folder is looked up once, here, so a hook made without one refuses for good.
  if (folder.empty())
    return [](int, const SlotImage&) -> std::optional<std::string> { return std::string(msg::kNoUndoFolder); };
  // Shared: a BeforeSend is copied wherever it is passed.
  auto undo = std::make_shared<backup::UndoRecorder>(folder, port, std::move(greeting));
  return [undo](int position, const SlotImage& before) -> std::optional<std::string> {
    const auto recorded = undo->Record(position, before);
    if (recorded) return std::nullopt;
    return Format(msg::kUndoNotSaved, undo->path(), position, BackupErrorText(recorded.error(), undo->path()));
  };
}

}  // namespace pelikor::wording
