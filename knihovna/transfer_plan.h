#pragma once
// What a write of the table asks of the device, and how long the transfers
// take at least: the sum of their pacing waits. No Qt here.

#include <chrono>
#include <optional>
#include <vector>

#include "knihovna/slot_row.h"

namespace pelikor::knihovna {

struct WriteItem {
  int position = 0;
  SlotCells cells;                  // the table's fields
  std::optional<SlotImage> device;  // what the device held when last read, if ever
};

// Whether the slot must be read before its write: a field stands for the
// device's and the device's is not known.
[[nodiscard]] bool NeedsReadFirst(const WriteItem& item);

// The pacing of reading this many slots, and of the whole write of one item:
// the read first (if needed), the write's own read, the differing cells
// (every set cell when the device is unknown), the read back, and the read
// that learns what follows a message that does not end the read.
[[nodiscard]] std::chrono::milliseconds ReadEstimate(int count);
[[nodiscard]] std::chrono::milliseconds WriteEstimate(const WriteItem& item);

}  // namespace pelikor::knihovna
