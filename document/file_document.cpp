/*
 * Works out what a save puts into a file and which extent the file then has, without touching the
 * disk. Both ways of saving end in PlanSaveAs; saving back only expands the stored extent into
 * positions first. ExtentAfter then derives the next extent from the finished plan. UnsavedEdits
 * stands apart: it takes its fields from the table's own cells, not from the shown mix of table
 * and device.
 */
#include "document/file_document.h"

#include "core/sysex_check.h"

namespace pelikor {

FileDocument OpenedFile(const std::string& path, const backup::LoadedSlots& loaded) {
  return {path, loaded.extent, !loaded.refused.empty() || loaded.past_end > 0};
}

namespace {

std::vector<int> ExtentPositions(const backup::FileExtent& extent) {
  if (extent.format == backup::BackupFormat::kJson) return extent.positions;
  std::vector<int> positions;
  // A run that would pass the last slot is cut: first 60 with 6 messages gives 60, 61, 62 and 63.
  for (int k = 0; k < extent.messages && extent.first + k < kSlotCount; ++k) positions.push_back(extent.first + k);
  return positions;
}

}  // namespace

SavePlan PlanSaveAs(const Rows& rows, const std::vector<int>& positions, backup::BackupFormat format) {
  SavePlan plan;
  plan.format = format;
  const bool syx = format == backup::BackupFormat::kSyx;
  for (const int p : positions) {
    // Dropped without a trace: such a position is in neither entries nor left_out.
    if (p < 0 || p >= kSlotCount) continue;
    const SlotRow& row = rows[static_cast<std::size_t>(p)];
    const SlotCells shown = Shown(row);
    const bool fits = syx ? shown.message && IsWholeSysex(*shown.message, kMessageLength) : Known(shown);
    if (!fits) {
      plan.left_out.push_back(p);
      continue;
    }
    if (syx && DescriptionChanged(row)) plan.descriptions_lost.push_back(p);
    plan.entries.push_back({p, shown});
  }
  return plan;
}

SavePlan PlanSaveToFile(const Rows& rows, const backup::FileExtent& extent) {
  return PlanSaveAs(rows, ExtentPositions(extent), extent.format);
}

std::optional<backup::FileExtent> ExtentAfter(const SavePlan& plan) {
  backup::FileExtent extent;
  extent.format = plan.format;
  if (plan.format == backup::BackupFormat::kJson) {
    for (const PlacedSlot& s : plan.entries) extent.positions.push_back(s.position);
    return extent;
  }
  // Order counts as well as gaps: 4, 5, 6 passes, while 4, 6 fails at k = 1 because 5 is expected
  // there.
  for (std::size_t k = 0; k < plan.entries.size(); ++k)
    if (plan.entries[k].position != plan.entries.front().position + static_cast<int>(k)) return std::nullopt;
  extent.messages = static_cast<int>(plan.entries.size());
  // front() needs an entry, so an empty plan gets first 0 with no messages.
  extent.first = plan.entries.empty() ? 0 : plan.entries.front().position;
  return extent;
}

std::vector<PlacedSlot> UnsavedEdits(const Rows& rows) {
  std::vector<PlacedSlot> edits;
  for (int p = 0; p < kSlotCount; ++p) {
    const SlotRow& row = rows[static_cast<std::size_t>(p)];
    SlotCells kept;
    if (DescriptionChanged(row)) kept.description = row.cells.description;
    if (MessageChanged(row)) kept.message = row.cells.message;
    if (kept.description || kept.message) {
      // A field the table set beside a changed one goes along, so the slot comes back as it was shown.
      if (!kept.description) kept.description = row.cells.description;
      if (!kept.message) kept.message = row.cells.message;
      edits.push_back({p, kept});
    }
  }
  return edits;
}

}  // namespace pelikor
