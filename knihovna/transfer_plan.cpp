/*
 * Adds up the pacing waits of reads and writes, without touching the device. A write's estimate
 * builds on whether a first read is needed and on how many cells would be sent.
 */
#include "knihovna/transfer_plan.h"

#include "slots/slot_address.h"

namespace pelikor::knihovna {

bool NeedsReadFirst(const WriteItem& item) { return !item.device && !Known(item.cells); }

std::chrono::milliseconds ReadEstimate(int count) { return count * ReadPacing(); }

std::chrono::milliseconds WriteEstimate(const WriteItem& item) {
  auto total = NeedsReadFirst(item) ? 2 * ReadPacing() : ReadPacing();
  int description_cells = 0;
  int message_cells = 0;
  Message message;
  if (item.device) {
    const SlotImage wanted = Wanted(item.cells, *item.device);
    const CellMask m = DifferingCells(*item.device, wanted);
    description_cells = static_cast<int>(m.description.count());
    message_cells = static_cast<int>(m.message.count());
    message = wanted.message;
  } else {
    // With the device's content unknown, a set description counts at its full length and a set
    // message at its own size; an unset field adds no cells.
    if (item.cells.description) description_cells = kDescriptionLength;
    if (item.cells.message) message = *item.cells.message;
    message_cells = static_cast<int>(message.size());
  }
  total += WritePacing(description_cells, message_cells) + ReadPacing();
  if (!ReadBackView(message)) total += ReadPacing();
  return total;
}

}  // namespace pelikor::knihovna
