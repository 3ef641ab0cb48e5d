#pragma once
// The collection's sets as the window's table takes them.

#include <vector>

#include "collection/collection.h"
#include "document/slot_row.h"

namespace pelikor::knihovna {

// The set's slots, each at its position (0-63).
[[nodiscard]] std::vector<PlacedSlot> SetSlots(const collection::SlotSet& set);

}  // namespace pelikor::knihovna
