#pragma once
// One undoable edit of the table: the rows it changes, before and after.

#include <QUndoCommand>

#include <vector>

#include "document/slot_edits.h"

namespace pelikor::knihovna {

class SlotTableModel;

class SlotUndoCommand : public QUndoCommand {
 public:
  SlotUndoCommand(SlotTableModel* model, const QString& text, std::vector<SlotChange> changes);
  void undo() override;
  void redo() override;

 private:
  SlotTableModel* model_;
  std::vector<SlotChange> changes_;
};

}  // namespace pelikor::knihovna
