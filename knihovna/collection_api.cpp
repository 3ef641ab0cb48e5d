/*
 * Pairs each image of a set with its index as the position, ignoring images past kSlotCount.
 */
#include "knihovna/collection_api.h"

namespace pelikor::knihovna {

std::vector<PlacedSlot> SetSlots(const collection::SlotSet& set) {
  std::vector<PlacedSlot> placed;
  for (std::size_t p = 0; p < set.images.size() && p < std::size_t{kSlotCount}; ++p)
    placed.push_back({static_cast<int>(p), CellsOf(set.images[p])});
  return placed;
}

}  // namespace pelikor::knihovna
