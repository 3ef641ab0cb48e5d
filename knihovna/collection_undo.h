#pragma once
// One undoable change of the collection. The change itself was made before
// the command is pushed (so that a refused one never reaches the stack):
// its first redo does nothing; later ones, and undo, ask the collection
// again through the given steps.

#include <QUndoCommand>

#include <functional>

namespace pelikor::knihovna {

class CollectionUndoCommand : public QUndoCommand {
 public:
  CollectionUndoCommand(const QString& text, std::function<void()> forward, std::function<void()> backward);
  void redo() override;
  void undo() override;

 private:
  std::function<void()> forward_, backward_;
  bool done_ = true;  // the change is made already
};

}  // namespace pelikor::knihovna
