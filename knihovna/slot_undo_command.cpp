/*
 * Replays an edit's stored cells through PutCells() without checking them again; undo and redo
 * both run forwards, which relies on each position occurring once.
 */
#include "knihovna/slot_undo_command.h"

#include "knihovna/slot_table_model.h"

namespace pelikor::knihovna {

SlotUndoCommand::SlotUndoCommand(SlotTableModel* model, const QString& text, std::vector<SlotChange> changes)
    : QUndoCommand(text), model_(model), changes_(std::move(changes)) {}

void SlotUndoCommand::undo() {
  for (const SlotChange& c : changes_) model_->PutCells(c.position, c.before);
}

void SlotUndoCommand::redo() {
  for (const SlotChange& c : changes_) model_->PutCells(c.position, c.after);
}

}  // namespace pelikor::knihovna
