#pragma once
// The table's edits as data: which rows change from what to what. Each
// builder leaves out rows that would not change, so an edit that changes
// nothing is empty. No Qt here.

#include <array>
#include <optional>
#include <vector>

#include "document/slot_row.h"
#include "slots/slot_address.h"

namespace pelikor {

using Rows = std::array<SlotRow, kSlotCount>;

struct SlotChange {
  int position = 0;
  SlotCells before;  // as shown before the edit, so that undo brings back what was seen
  SlotCells after;
};

// Sets one field, or both, of one row; a field left nullopt stays.
[[nodiscard]] std::vector<SlotChange> SetFields(const Rows& rows, int position, const SlotCells& fields);

// Puts entries (each Known) at first, first + 1, ...; those past position 63 are left out.
[[nodiscard]] std::vector<SlotChange> PasteSlots(const Rows& rows, int first, const std::vector<SlotCells>& entries);

// Makes each of positions a blank slot.
[[nodiscard]] std::vector<SlotChange> ClearSlots(const Rows& rows, const std::vector<int>& positions);

// Takes the slots at sources out of the bank and puts them back, in their
// order, so that the first of them lands at target; the slots between move
// up or down to fill the gap. nullopt when a slot that would move is not
// Known (its contents could not be carried along).
[[nodiscard]] std::optional<std::vector<SlotChange>> MoveSlots(const Rows& rows, std::vector<int> sources,
                                                               int target);

// Exchanges the slots at a and b. nullopt when either is not Known.
[[nodiscard]] std::optional<std::vector<SlotChange>> SwapSlots(const Rows& rows, int a, int b);
// Puts back what the device holds: at each of positions the fields asked
// for (description, message, or both) become the device's, as read, each
// through the entry gate as a slot's held contents. Positions whose device
// contents are not known are left out and named in unknown; a device value
// the gate refuses (none a read gives should be) is named in refused.
struct DeviceRevert {
  std::vector<SlotChange> changes;
  std::vector<int> unknown;
  std::vector<EntryRefusal> refused;
};
[[nodiscard]] DeviceRevert RevertToDevice(const Rows& rows, const std::vector<int>& positions, bool description,
                                          bool message);

// A file's slots over the table: each field the file gives replaces the
// table's (a .syx file gives messages only).
[[nodiscard]] std::vector<SlotChange> LoadSlots(const Rows& rows, const std::vector<PlacedSlot>& entries);

// Which shown fields differ from the file's; a field the table does not
// know differs from any.
struct FieldDifference {
  bool description = false;
  bool message = false;
};
[[nodiscard]] std::array<FieldDifference, kSlotCount> CompareWith(const Rows& rows,
                                                                  const std::vector<PlacedSlot>& entries);

}  // namespace pelikor
