#pragma once
// The library window's files: Soubor → Otevřít, Uložit, Uložit jako,
// Porovnat se souborem, Otevřít .syx od vybraného slotu, Nedávné soubory,
// files dropped onto the window or the table, Zařízení → Vrátit poslední
// zápis, the window's title, the question before a close or an open over
// unsaved edits, and the recovery file of unsaved edits. It owns the file
// the table is the document of (document/file_document.h) and what Ctrl+S
// writes to; it asks the transfers whether the device is connected, busy,
// and which one it is.

#include <QMainWindow>
#include <QString>
#include <QStringList>
#include <QUndoStack>

#include <functional>
#include <string_view>

#include "backup/backup_file.h"
#include "document/file_document.h"
#include "knihovna/window_controller.h"

namespace pelikor::knihovna {

class SlotTableModel;
class TransferController;

// The recovery file's place: $XDG_STATE_HOME/pelikor/obnova.json, or
// ~/.local/state/pelikor/obnova.json without it (or with a relative one).
[[nodiscard]] QString DefaultRecoveryFile();

class DocumentController : public WindowController {
  Q_OBJECT

 public:
  // window: the dialogs' owner, whose title names the file and which takes
  // dropped files.
  DocumentController(Ui::LibraryWindow& ui, SlotTableModel& model, QUndoStack& undo, StatusLine& status,
                     QMainWindow* window, TransferController& transfers);

  // Its actions, the title and the drops, once the form is made.
  void SetUp();
  // True while a MIDI capture fills the table: the close question offers no write then.
  void SetCapturing(std::function<bool()> capturing) { capturing_ = std::move(capturing); }
  // Each file dialog's folder, remembered across runs by the window's settings.
  void SetDialogFolders(std::function<QString(std::string_view)> folder,
                        std::function<void(std::string_view, const QString&)> remember) {
    dialog_folder_ = std::move(folder);
    remember_dialog_folder_ = std::move(remember);
  }

  // The file actions without their dialogs; each says how it went in the
  // status line, and false means nothing changed.
  bool OpenFile(const QString& path) { return OpenFileAt(path, 0); }
  // A .syx file's messages into the slots from first on; a .json file goes
  // where its positions say, whatever first is.
  bool OpenFileAt(const QString& path, int first);
  // Zařízení → Vrátit poslední zápis: the slots of the newest undo file of
  // the port in use (backup/undo_file.h, as the companion's undo chooses)
  // become edits of the table, to be written as any. Refused, with the
  // reason, when that port has none, or when its newest was written to
  // another device than the one connected (a file without a recorded
  // greeting is taken).
  bool LoadLastUndo();
  // Save As without its dialog: the selection, or every known slot.
  bool SaveFile(const QString& path);
  // Ctrl+S: exactly what the document's own file holds, with the current
  // contents; without a file that the table holds as a run of slots, the
  // name is asked for.
  void Save();
  // The file Ctrl+S saves to without asking; empty for none.
  [[nodiscard]] const QString& saveTarget() const { return save_target_; }
  // The title's *: with a file open, edits since it was opened or saved;
  // without one, edits not written to the device. Closing asks about either.
  [[nodiscard]] bool modified() const;
  // Edits not written to the device.
  [[nodiscard]] bool HasUnwrittenChanges() const;
  // Soubor → Nedávné soubory, newest first (QSettings files/recent).
  [[nodiscard]] QStringList RecentFiles() const;
  // Marks the cells that differ from the file (SlotTableModel::SetComparison).
  bool CompareWithFile(const QString& path);

  // Where unwritten edits are kept when the program is ended by a signal:
  // DefaultRecoveryFile() unless set.
  void SetRecoveryFile(const QString& path) { recovery_file_ = path; }
  [[nodiscard]] const QString& recoveryFile() const { return recovery_file_; }
  // Every unsaved edit, half-known slots too, into the recovery file (for a
  // signal, a logout, a quit that asked nothing); false, and said on
  // standard error, when it could not be written.
  bool SaveRecovery();
  // At start: when a recovery file is there, asks whether to take it back;
  // Ano puts its slots into the table as edits (undoable), Ne drops it. The
  // file is removed once answered, unless it could not be read.
  void OfferRecovery();

  // The close question (Uložit / Zapsat do zařízení / Zahodit / Zrušit);
  // also before a file opens over unsaved edits, there without the write.
  // True when the window may go on (close, or open the file); false to stay
  // (Zrušit, or a save or write that must finish or failed).
  bool AskBeforeClose(bool offer_write = true);
  // As a transfer ends: true when the close question's Zapsat do zařízení
  // is done, all on the device, and the window closes now.
  bool ClosesAfterWrite(bool was_writing, bool whole);

 protected:
  // Files dropped onto the window or the table open as Ctrl+O would.
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void OpenWithDialog();
  void SaveWithDialog();
  // Where the save dialog starts: the open file, named, else the folder last saved in.
  [[nodiscard]] QString SaveAsProposal() const;
  void CompareWithDialog();
  void OpenSyxAtWithDialog();
  // Writes plan to path (own_file: back to the document's own file) and
  // makes path the document's file; asks first where slots of its own file
  // would be left out, or a .syx would drop descriptions.
  bool WriteSlotFile(const QString& path, const SavePlan& plan, bool own_file);
  void ShowTitle();
  void RememberFile(const QString& path);
  void FillRecentMenu();
  [[nodiscard]] QString DialogFolder(std::string_view dialog) const {
    return dialog_folder_ ? dialog_folder_(dialog) : QString();
  }
  void RememberDialogFolder(std::string_view dialog, const QString& file) {
    if (remember_dialog_folder_) remember_dialog_folder_(dialog, file);
  }
  [[nodiscard]] bool capturing() const { return capturing_ && capturing_(); }

  SlotTableModel& model_;
  QUndoStack& undo_;
  QMainWindow* window_;
  TransferController& transfers_;
  std::function<bool()> capturing_;
  std::function<QString(std::string_view)> dialog_folder_;
  std::function<void(std::string_view, const QString&)> remember_dialog_folder_;

  QString file_;           // the file last opened or saved, for the dialogs' folder
  QString save_target_;    // what Save writes to without asking; empty when the table does not hold file_ whole
  backup::FileExtent file_extent_;  // what save_target_ holds: Save writes exactly that
  std::string file_device_;         // the greeting file_ names (Windows-1250); saved again offline
  bool close_after_write_ = false;  // the close question's Zapsat do zařízení
  QString recovery_file_;
};

}  // namespace pelikor::knihovna
