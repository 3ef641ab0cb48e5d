/*
 * Builds lists of row changes from the table and leaves the rows themselves untouched. Nearly
 * every builder goes through Add, which takes before from what the row shows and drops a change
 * that would show the same. All of one list is computed from the rows as passed in, so a change
 * never sees the effect of an earlier one in the list. Except in RevertToDevice, positions index
 * the array unchecked and must be 0 to 63.
 */
#include "document/slot_edits.h"

#include <algorithm>

namespace pelikor {

namespace {

SlotCells Overlay(SlotCells base, const SlotCells& fields) {
  if (fields.description) base.description = fields.description;
  if (fields.message) base.message = fields.message;
  return base;
}

// A field that is nullopt on one side only makes the cells unequal, so filling in an unknown field
// counts as a change.
void Add(std::vector<SlotChange>& changes, const Rows& rows, int position, const SlotCells& after) {
  const SlotCells before = Shown(rows[static_cast<std::size_t>(position)]);
  if (after != before) changes.push_back({position, before, after});
}

}  // namespace

std::vector<SlotChange> SetFields(const Rows& rows, int position, const SlotCells& fields) {
  std::vector<SlotChange> changes;
  // Overlaying on the shown cells makes after a whole slot: the field not being set goes along
  // with its shown value, even if that came from the device.
  Add(changes, rows, position, Overlay(Shown(rows[static_cast<std::size_t>(position)]), fields));
  return changes;
}

std::vector<SlotChange> PasteSlots(const Rows& rows, int first, const std::vector<SlotCells>& entries) {
  std::vector<SlotChange> changes;
  for (std::size_t i = 0; i < entries.size() && first + static_cast<int>(i) < kSlotCount; ++i)
    Add(changes, rows, first + static_cast<int>(i), entries[i]);
  return changes;
}

std::vector<SlotChange> ClearSlots(const Rows& rows, const std::vector<int>& positions) {
  std::vector<SlotChange> changes;
  for (const int p : positions) Add(changes, rows, p, BlankCells());
  return changes;
}

// Builds the complete new order of the bank, then emits only the rows whose slot differs. Moving
// slot 2 to target 5 leaves 0, 1, 3, 4, 5, 6... after removal; inserting 2 at index 5 gives rows
// 2, 3, 4 the slots 3, 4, 5, and row 5 the slot 2.
std::optional<std::vector<SlotChange>> MoveSlots(const Rows& rows, std::vector<int> sources, int target) {
  std::sort(sources.begin(), sources.end());
  sources.erase(std::unique(sources.begin(), sources.end()), sources.end());
  if (sources.empty()) return std::vector<SlotChange>{};
  std::vector<int> order;  // order[i]: the position whose slot goes to i
  for (int p = 0; p < kSlotCount; ++p)
    if (!std::binary_search(sources.begin(), sources.end(), p)) order.push_back(p);
  const int count = static_cast<int>(sources.size());
  // The whole group must fit: two sources with target 63 land at 62 and 63.
  const int at = std::clamp(target, 0, kSlotCount - count);
  order.insert(order.begin() + at, sources.begin(), sources.end());

  std::vector<SlotChange> changes;
  for (int p = 0; p < kSlotCount; ++p) {
    const int from = order[static_cast<std::size_t>(p)];
    // Skipping before the Known check lets a move succeed although slots it does not shift are
    // unknown.
    if (from == p) continue;
    const SlotCells moved = Shown(rows[static_cast<std::size_t>(from)]);
    if (!Known(moved) || !Known(Shown(rows[static_cast<std::size_t>(p)]))) return std::nullopt;
    Add(changes, rows, p, moved);
  }
  return changes;
}

// With a equal to b, or with equal contents, the result is an empty list, which is distinct from
// nullopt.
std::optional<std::vector<SlotChange>> SwapSlots(const Rows& rows, int a, int b) {
  const SlotCells at_a = Shown(rows[static_cast<std::size_t>(a)]);
  const SlotCells at_b = Shown(rows[static_cast<std::size_t>(b)]);
  if (!Known(at_a) || !Known(at_b)) return std::nullopt;
  std::vector<SlotChange> changes;
  Add(changes, rows, a, at_b);
  Add(changes, rows, b, at_a);
  return changes;
}

DeviceRevert RevertToDevice(const Rows& rows, const std::vector<int>& positions, bool description, bool message) {
  DeviceRevert revert;
  for (const int p : positions) {
    if (p < 0 || p >= kSlotCount) continue;
    const SlotRow& row = rows[static_cast<std::size_t>(p)];
    if (!row.device) {
      revert.unknown.push_back(p);
      continue;
    }
    // Fields not asked for stay nullopt here, so the overlay below keeps what the table shows for
    // them.
    SlotCells held;
    if (description) held.description = row.device->description;
    if (message) held.message = row.device->message;
    auto gated = GateCells(p, held, EntryForm::kAsHeld);
    if (!gated) {
      revert.refused.push_back(gated.error());
      continue;
    }
    Add(revert.changes, rows, p, Overlay(Shown(row), *gated));
  }
  return revert;
}

std::vector<SlotChange> LoadSlots(const Rows& rows, const std::vector<PlacedSlot>& entries) {
  std::vector<SlotChange> changes;
  for (const PlacedSlot& s : entries)
    Add(changes, rows, s.position, Overlay(Shown(rows[static_cast<std::size_t>(s.position)]), s.cells));
  return changes;
}

std::array<FieldDifference, kSlotCount> CompareWith(const Rows& rows, const std::vector<PlacedSlot>& entries) {
  // Starts all false, so positions the file does not give report no difference, and neither does a
  // field its entry leaves out.
  std::array<FieldDifference, kSlotCount> d{};
  for (const PlacedSlot& s : entries) {
    const SlotCells shown = Shown(rows[static_cast<std::size_t>(s.position)]);
    auto& f = d[static_cast<std::size_t>(s.position)];
    f.description = s.cells.description && shown.description != s.cells.description;
    f.message = s.cells.message && shown.message != s.cells.message;
  }
  return d;
}

}  // namespace pelikor
