#include "knihovna/collection_api.h"

namespace pelikor::knihovna {

std::vector<PlacedSlot> SetSlots(const collection::SlotSet& set) {
  std::vector<PlacedSlot> placed;
  for (std::size_t p = 0; p < set.slots.size() && p < std::size_t{kSlotCount}; ++p)
    placed.push_back({static_cast<int>(p), CellsOf(set.slots[p])});
  return placed;
}

}  // namespace pelikor::knihovna
