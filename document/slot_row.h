#pragma once
// One row of the slot library: what the device holds as far as known, what
// the table holds, and what the last transfer made of it. No Qt here.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "slots/entry_gate.h"
#include "slots/slot_transfer.h"

namespace pelikor {

// What the table holds for a slot is a SlotCells (slots/slot_transfer.h):
// a field that is nullopt was never set and stands for whatever the device
// holds there.

// PlacedSlot, a slot's cells with their position: slots/entry_gate.h.

// The blank slot of a fresh device: spaces and F0 F7.
[[nodiscard]] SlotCells BlankCells();

// The last transfer's mark on a row.
enum class TransferMark { kNone, kWriting, kWritten, kFailed };

enum class SlotState { kNotRead, kRead, kChanged, kWriting, kWritten, kFailed };

struct SlotRow {
  std::optional<SlotImage> device;  // as last read, or as written and verified
  SlotCells cells;
  TransferMark mark = TransferMark::kNone;
  std::string error;  // kFailed: why, UTF-8
};

// The fields as the table shows them: its own, else the device's; nullopt
// where neither is known.
[[nodiscard]] SlotCells Shown(const SlotRow& row);
// True when the shown field differs from the device's, or is set while the
// device's is unknown.
[[nodiscard]] bool DescriptionChanged(const SlotRow& row);
[[nodiscard]] bool MessageChanged(const SlotRow& row);
[[nodiscard]] bool Changed(const SlotRow& row);

// In order of precedence: zapisuje se, chyba, změněno, zapsáno, načteno, nenačteno.
[[nodiscard]] SlotState StateOf(const SlotRow& row);

}  // namespace pelikor
