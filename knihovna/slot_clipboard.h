#pragma once
// Whole slots on the clipboard: in a format of their own for pasting back,
// and as tab-separated text (position, description, data) for anything else.

#include <QMimeData>

#include <memory>
#include <vector>

#include "document/slot_row.h"
#include "slots/entry_gate.h"

namespace pelikor::knihovna {

inline constexpr char kSlotsMimeType[] = "application/x-pelikor-slots";

// entries: each Known.
[[nodiscard]] std::unique_ptr<QMimeData> SlotsToMime(const std::vector<PlacedSlot>& entries);

struct PastedSlots {
  std::vector<SlotCells> entries;
  std::vector<EntryRefusal> refused;  // text form: each bad line (entry: its index among the lines)
};

// The slots of our own format (all of them, or none when any is malformed),
// or else of the text form, each line through the entry gate (its position
// ignored): the good lines, and each bad one named.
[[nodiscard]] PastedSlots SlotsFromMime(const QMimeData& data);

}  // namespace pelikor::knihovna
