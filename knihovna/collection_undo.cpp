/*
 * Runs the stored steps on undo and redo, except for the redo that QUndoStack::push itself calls,
 * which only clears done_.
 */
#include "knihovna/collection_undo.h"

namespace pelikor::knihovna {

CollectionUndoCommand::CollectionUndoCommand(const QString& text, std::function<void()> forward,
                                             std::function<void()> backward)
    : QUndoCommand(text), forward_(std::move(forward)), backward_(std::move(backward)) {}

void CollectionUndoCommand::redo() {
  if (done_) {
    done_ = false;
    return;
  }
  forward_();
}

void CollectionUndoCommand::undo() { backward_(); }

}  // namespace pelikor::knihovna
