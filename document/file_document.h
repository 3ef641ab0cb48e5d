#pragma once
// The file a slot document holds, and what saving writes. A file document
// remembers its extent: the positions a .json held, or the message count and
// first slot of a .syx. Saving back to it writes exactly that extent with
// the current contents and asks about no slot it never held; Save As writes
// what the user chose. No Qt here.

#include <optional>
#include <string>
#include <vector>

#include "backup/slot_file_load.h"
#include "document/slot_edits.h"

namespace pelikor {

struct FileDocument {
  std::string path;
  backup::FileExtent extent;
  // The document took less than the file held (refused entries, messages
  // past slot 63): saving back would not give the file whole, so Save asks
  // where to (Save As) instead.
  bool partial = false;
};

// The document of a file as loaded.
[[nodiscard]] FileDocument OpenedFile(const std::string& path, const backup::LoadedSlots& loaded);

struct SavePlan {
  backup::BackupFormat format = backup::BackupFormat::kJson;
  // What goes into the file, in order: .json whole slots; .syx the messages
  // (the description where known, though the file does not hold it).
  std::vector<PlacedSlot> entries;
  // Positions asked for that cannot go in: a field the format needs is not
  // known (.json both, .syx the message), or the message is no whole SysEx
  // message (.syx).
  std::vector<int> left_out;
  // .syx: positions whose description is the document's own (edited, or
  // from a file, and not what the device holds): the file will not hold it.
  std::vector<int> descriptions_lost;
};

// Saving back to the document's file: exactly extent (.json its positions,
// in file order; .syx its messages' slots, first to first + count - 1).
[[nodiscard]] SavePlan PlanSaveToFile(const Rows& rows, const backup::FileExtent& extent);

// Saving elsewhere: positions (the selection, or all 64, in rising order)
// as far as the format's fields are known.
[[nodiscard]] SavePlan PlanSaveAs(const Rows& rows, const std::vector<int>& positions, backup::BackupFormat format);

// The extent the file has once plan is written: nullopt for a .syx whose
// slots are not one run (reopened, its messages would land elsewhere), so
// the document does not save back to it without asking.
[[nodiscard]] std::optional<backup::FileExtent> ExtentAfter(const SavePlan& plan);

// The changed rows as the recovery file keeps them: every field the table
// set that differs from the device's (or whose device field is unknown),
// half-known slots alike (the other field nullopt).
[[nodiscard]] std::vector<PlacedSlot> UnsavedEdits(const Rows& rows);

}  // namespace pelikor
