#pragma once
// The slot library's window: the 64 slots in a table, edits with undo, and
// the file actions over it. The rest is done by its controllers, which the
// window makes and wires together: transfers with the device
// (transfer_controller.h), the port box (port_controller.h), MIDI
// (midi_controller.h) and the collection's Sbírka panel
// (collection_controller.h). The window keeps the status line they all say
// things in, which actions are enabled, and the layout (library_window.ui).

#include <QMainWindow>
#include <QUndoStack>

#include <memory>
#include <stop_token>
#include <string_view>

#include "document/file_document.h"
#include "knihovna/collection_controller.h"
#include "knihovna/midi_controller.h"
#include "knihovna/port_controller.h"
#include "knihovna/slot_table_model.h"
#include "knihovna/status_line.h"
#include "knihovna/transfer_controller.h"
#include "midi/midi_system.h"

namespace Ui {
class LibraryWindow;
}

namespace pelikor::knihovna {

class CollectionPanel;

// The recovery file's place: $XDG_STATE_HOME/pelikor/obnova.json, or
// ~/.local/state/pelikor/obnova.json without it (or with a relative one).
[[nodiscard]] QString DefaultRecoveryFile();

class LibraryWindow : public QMainWindow {
  Q_OBJECT

 public:
  // port: the port box's text, "COM6" when empty.
  explicit LibraryWindow(const QString& port = {}, LinkOptions link = {}, QWidget* parent = nullptr);
  ~LibraryWindow() override;

  [[nodiscard]] Ui::LibraryWindow& controls() { return *ui_; }
  [[nodiscard]] SlotTableModel& model() { return model_; }
  [[nodiscard]] QUndoStack& undoStack() { return undo_; }
  [[nodiscard]] QString statusMessage() const { return status_.text(); }
  [[nodiscard]] bool statusIsError() const { return status_.isError(); }

  // The controllers.
  [[nodiscard]] TransferController& transfers() { return *transfers_; }
  [[nodiscard]] PortController& ports() { return *ports_; }
  [[nodiscard]] MidiController& midi() { return *midi_; }
  [[nodiscard]] CollectionController& collection() { return *collection_; }

  // What the tests and benchmarks ask of the controllers, asked here.
  [[nodiscard]] bool connected() const { return transfers_->connected(); }
  // A connect, disconnect or transfer is under way on the worker.
  [[nodiscard]] bool busy() const { return transfers_->busy(); }
  [[nodiscard]] bool transferring() const { return transfers_->transferring(); }
  // A capture is waiting for a message from MIDI.
  [[nodiscard]] bool capturing() const { return midi_->capturing(); }
  void SetMidiApi(midi::MidiApiChoice api) { midi_->SetMidiApi(api); }
  [[nodiscard]] CollectionPanel& collectionPanel() { return collection_->panel(); }
  void OpenCollectionFile(const QString& path) { collection_->OpenCollectionFile(path); }
  bool SaveAsSet(const QString& name) { return collection_->SaveAsSet(name); }
  void OpenSet(const QString& name) { collection_->OpenSet(name); }
  void CompareWithSet(const QString& name) { collection_->CompareWithSet(name); }

  // The file actions without their dialogs; each says how it went in the
  // status line, and false means nothing changed.
  bool OpenFile(const QString& path);
  // A .syx file's messages into the slots from first on; a .json file goes
  // where its positions say, whatever first is.
  bool OpenFileAt(const QString& path, int first);
  // Zařízení → Vrátit poslední zápis: the newest undo file's slots
  // (backup/undo_file.h) become edits of the table, to be written as any.
  bool LoadLastUndo();
  // Asks first (Ano/Ne) when slots would be left out of the file: those not
  // known, and in a .syx those without a whole message.
  bool SaveFile(const QString& path);
  // Ctrl+S: the file last opened or saved, unless the table does not hold
  // it whole (a .syx with more than fits, one opened from another slot than
  // 0, or one saved without some slots); then, as without one, the name is
  // asked for.
  void Save();
  // The file Ctrl+S saves to without asking; empty for none.
  [[nodiscard]] const QString& saveTarget() const { return save_target_; }
  // The title's *: with a file open, edits since it was opened or saved;
  // without one, edits not written to the device. Closing asks about either.
  [[nodiscard]] bool modified() const;
  // Soubor → Nedávné soubory, newest first (QSettings files/recent).
  [[nodiscard]] QStringList RecentFiles() const;
  // Marks the cells that differ from the file (SlotTableModel::SetComparison).
  bool CompareWithFile(const QString& path);

  // Where unwritten edits are kept when the program is ended by a signal:
  // DefaultRecoveryFile() unless set.
  void SetRecoveryFile(const QString& path) { recovery_file_ = path; }
  [[nodiscard]] const QString& recoveryFile() const { return recovery_file_; }
  // SIGTERM or SIGHUP, before the program leaves its event loop, asking
  // nothing: the changed slots whose contents are known go to the recovery
  // file (a JSON backup, replaced whole), and a transfer is asked to stop
  // after its slot. The window's end then waits for the worker, which ends
  // the session and releases the port, as after a close.
  void QuitBySignal();
  // Every unsaved edit, half-known slots too, into the recovery file (for a
  // signal, a logout, a quit that asked nothing); false, and said on
  // standard error, when it could not be written.
  bool SaveRecovery();
  // At start: when a recovery file is there, asks whether to take it back;
  // Ano puts its slots into the table as edits (undoable), Ne drops it. The
  // file is removed once answered, unless it could not be read.
  void OfferRecovery();

 signals:
  // The collection's set is in the table, or compared with it.
  void SetApplied();
  // Each time the worker has finished a job and the window is idle again.
  void Idle();

 protected:
  void closeEvent(QCloseEvent* event) override;
  // A new palette (a dark one, say) recolours an error shown.
  void changeEvent(QEvent* event) override;
  // A .json or .syx file dropped onto the window opens as Ctrl+O would.
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dropEvent(QDropEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void SetUpActions();
  void UpdateActions();
  void ShowInfo(const QString& text) { status_.ShowInfo(text); }
  void ShowError(const QString& text) { status_.ShowError(text); }
  // Escape: stops the capture or the transfer, whichever runs.
  void StopRunning();
  // As a transfer ends: true when the window closes now, as it waited for
  // that end (a close during a transfer, or the close question's Zapsat do
  // zařízení once all is on the device).
  bool ClosesAfterTransfer(bool was_writing, bool whole);

  void CopySlots();
  void PasteSlots();
  void ClearSelectedSlots();
  void MoveSlots(const std::vector<int>& sources, int target);
  void OpenWithDialog();
  void SaveWithDialog();
  void CompareWithDialog();
  void OpenSyxAtWithDialog();

  // The document (library_document.cpp): title, recent files, dropped
  // files, the close question, the about box.
  void SetUpDocument();
  void ShowTitle();
  void RememberFile(const QString& path);
  void FillRecentMenu();
  void ShowAbout();
  // The close question (Uložit / Zapsat do zařízení / Zahodit / Zrušit);
  // also before a file opens over unsaved edits, there without the write.
  // True when the window may go on (close, or open the file); false to stay
  // (Zrušit, or a save or write that must finish or failed).
  bool AskBeforeClose(bool offer_write = true);
  // The filter box, and send on select wired to MIDI (library_browse.cpp).
  void SetUpBrowsing();

  [[nodiscard]] bool HasUnwrittenChanges() const;
  // Writes plan to path (own_file: back to the document's own file) and
  // makes path the document's file; asks first where slots of its own file
  // would be left out, or a .syx would drop descriptions.
  bool WriteSlotFile(const QString& path, const SavePlan& plan, bool own_file);

  // Remembered across runs (library_settings.cpp): window size and
  // position, column widths, the last port, each file dialog's folder.
  void RestoreSettings();
  void SaveWindowSettings();
  [[nodiscard]] QString DialogFolder(std::string_view dialog) const;
  void RememberDialogFolder(std::string_view dialog, const QString& file);

  std::unique_ptr<Ui::LibraryWindow> ui_;
  QUndoStack undo_;
  SlotTableModel model_;
  StatusLine status_;
  // Made in this order, each knowing those before it; ended in reverse.
  std::unique_ptr<TransferController> transfers_;
  std::unique_ptr<PortController> ports_;
  std::unique_ptr<MidiController> midi_;
  std::unique_ptr<CollectionController> collection_;

  // The document's parts (library_files.cpp, library_document.cpp) read the
  // session's state under the names it had here; to go once they ask
  // transfers() instead.
  using Activity = TransferController::Activity;
  const bool& connected_;
  const Activity& activity_;
  const QByteArray& greeting_;
  std::stop_source& stop_;
  void WriteChanges() { transfers_->WriteChanges(); }

  bool closing_ = false;      // stop, then close
  bool close_agreed_ = false; // the questions were answered
  QString file_;           // the file last opened or saved, for the dialogs' folder
  QString save_target_;    // what Save writes to without asking; empty when the table does not hold file_ whole
  backup::FileExtent file_extent_;  // what save_target_ holds: Save writes exactly that
  bool close_after_write_ = false;       // the close question's Zapsat do zařízení
  QString recovery_file_;
};

}  // namespace pelikor::knihovna
