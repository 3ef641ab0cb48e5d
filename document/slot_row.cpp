/*
 * Derives what a row shows, and its state, from the device image, the table's cells and the
 * transfer mark. Nothing derived is stored, so the answers follow each change of the row at once.
 */
#include "document/slot_row.h"

#include "slots/slot_address.h"

namespace pelikor {

SlotCells BlankCells() { return {std::string(kDescriptionLength, ' '), Message{0xF0, 0xF7}}; }

// The fallback works per field: a row can show its own message beside the device's description.
SlotCells Shown(const SlotRow& row) {
  SlotCells shown = row.cells;
  if (row.device) {
    if (!shown.description) shown.description = row.device->description;
    if (!shown.message) shown.message = row.device->message;
  }
  return shown;
}

bool DescriptionChanged(const SlotRow& row) {
  if (!row.cells.description) return false;
  return !row.device || *row.cells.description != row.device->description;
}

bool MessageChanged(const SlotRow& row) {
  if (!row.cells.message) return false;
  return !row.device || *row.cells.message != row.device->message;
}

bool Changed(const SlotRow& row) { return DescriptionChanged(row) || MessageChanged(row); }

SlotState StateOf(const SlotRow& row) {
  if (row.mark == TransferMark::kWriting) return SlotState::kWriting;
  if (row.mark == TransferMark::kFailed) return SlotState::kFailed;
  // Tested before kWritten, so a slot edited after a successful write shows as changed although
  // its mark is still there.
  if (Changed(row)) return SlotState::kChanged;
  if (row.mark == TransferMark::kWritten) return SlotState::kWritten;
  return row.device ? SlotState::kRead : SlotState::kNotRead;
}

}  // namespace pelikor
