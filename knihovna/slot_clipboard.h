#pragma once
// Whole slots on the clipboard: in a format of their own for pasting back,
// and as tab-separated text (position, description, data) for anything else.

#include <QMimeData>

#include <memory>
#include <vector>

#include "document/slot_row.h"

namespace pelikor::knihovna {

inline constexpr char kSlotsMimeType[] = "application/x-pelikor-slots";

// entries: each Known.
[[nodiscard]] std::unique_ptr<QMimeData> SlotsToMime(const std::vector<PlacedSlot>& entries);

// The slots of our own format, or else of the text form (whose fields are
// held to the entry rules, its positions ignored); empty when the data has
// none, or any of them breaks a rule.
[[nodiscard]] std::vector<SlotCells> SlotsFromMime(const QMimeData& data);

}  // namespace pelikor::knihovna
