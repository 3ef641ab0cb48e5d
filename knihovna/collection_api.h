#pragma once
// The collection's interface for the window's Qt code: its header names a
// member "slots", which Qt's keyword macro of that name would eat, so the
// macro is set aside while it is read. Qt code reads a set's slots through
// SetSlots (collection_api.cpp, free of Qt).

#include <vector>

#pragma push_macro("slots")
#undef slots
#include "collection/collection.h"
#pragma pop_macro("slots")

#include "knihovna/slot_row.h"

namespace pelikor::knihovna {

// The set's slots, each at its position (0-63).
[[nodiscard]] std::vector<PlacedSlot> SetSlots(const collection::SlotSet& set);

}  // namespace pelikor::knihovna
