#pragma once
// The library window's side of the collection: the Sbírka panel docked
// beside the table, messages dragged from it onto slot rows as edits, the
// sets of the File menu (saved from the table, opened into it as edits,
// compared with it), the choice of the collection file (kept in the
// settings), and sending the panel's messages to MIDI. A build without the
// collection (no SQLite) has the same controller, which says so.

#include <QString>

#include <functional>
#include <vector>

#include "knihovna/collection_mime.h"
#include "knihovna/window_controller.h"

class QMainWindow;
class QUndoStack;

namespace pelikor::collection {
struct SlotSet;
}

namespace pelikor::knihovna {

class CollectionPanel;
class MidiController;
class SlotTableModel;
class TransferController;

// The collection file the window opens: the one last opened (settings,
// collection/file), else the collection's default.
[[nodiscard]] QString DefaultCollectionFile();

class CollectionController : public WindowController {
  Q_OBJECT

 public:
  // window: where the panel docks and its dialogs belong. Nothing goes into
  // the table while transfers transfers; the panel's messages go out
  // through midi.
  CollectionController(Ui::LibraryWindow& ui, SlotTableModel& model, QUndoStack& undo, StatusLine& status,
                       QMainWindow* window, const TransferController& transfers, MidiController& midi)
      : WindowController(ui, status),
        model_(model),
        undo_(undo),
        window_(window),
        transfers_(transfers),
        midi_(midi) {}

  // The panel and its actions in the menus; once the form is made.
  void SetUp();
  // Opens the collection file of the last run (on the collection's thread):
  // once the window is shown.
  void OpenStartCollection();

  // Each says how it went in the status line; the answers of the collection
  // come later, when ready.
  [[nodiscard]] CollectionPanel& panel() { return *collection_; }
  // Opens another collection file (remembered once opened).
  void OpenCollectionFile(const QString& path);
  // Messages dropped onto the row target: put into target, target + 1, ...
  // (description from the name) as one edit; those past 63 are left out.
  // Each passes the entry gate: a refused message is not put in (its slot
  // stays as it was); a name that cannot be a description leaves the slot's
  // description as it was. Both are named in the status line.
  void DropMessages(int target, const std::vector<DraggedMessage>& messages);
  // Saves the table's 64 slots as the set name (replacing one of that
  // name); false, and said, when a slot is not known or the collection
  // cannot be changed.
  bool SaveAsSet(const QString& name);
  // The set's slots into the table as one edit (only those that differ);
  // or the cells that differ from it marked. SetApplied once done.
  void OpenSet(const QString& name);
  void CompareWithSet(const QString& name);
  // The panel has the keyboard, or rows chosen.
  [[nodiscard]] bool HasFocus() const;
  [[nodiscard]] bool HasSelection() const;
  // The panel's chosen messages to the MIDI output.
  void SendCollectionMessages();

 signals:
  void SetApplied();

 private:
  [[nodiscard]] bool transferring() const;

  void ChooseCollectionFile();
  void SaveSetWithDialog();
  // Asks for one of the collection's sets, then calls then with its name.
  void ChooseSet(void (CollectionController::*then)(const QString&));
  void WithSet(const QString& name, std::function<void(const collection::SlotSet&)> then);

  SlotTableModel& model_;
  QUndoStack& undo_;
  QMainWindow* window_;
  const TransferController& transfers_;
  MidiController& midi_;
  CollectionPanel* collection_ = nullptr;  // a child dock of the window
};

}  // namespace pelikor::knihovna
