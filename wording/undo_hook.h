#pragma once
// The one hook that keeps every write undoable (slots/slot_transfer.h
// BeforeSend): a slot's content before the write goes into the run's undo
// file (backup/undo_file.h) first, and a slot whose content could not be
// kept there is not written, the reason worded.

#include <string>
#include <string_view>

#include "slots/slot_transfer.h"

namespace pelikor::wording {

// A hook over a new undo file in the user's undo folder (backup::UndoFolder)
// for this port and greeting; the file is made at the first slot that gets
// something sent. Without an undo folder every slot is refused, saying so.
// Copies share the one file.
[[nodiscard]] BeforeSend UndoHook(std::string_view port, std::string greeting);

}  // namespace pelikor::wording
