#pragma once
// The slot library's window: the 64 slots in a table and edits with undo.
// The rest is done by its controllers, which the window makes and wires
// together: transfers with the device (transfer_controller.h), the port box
// (port_controller.h), MIDI (midi_controller.h), the collection's Sbírka
// panel (collection_controller.h) and the files (document_controller.h). The window keeps the status line they all say
// things in, which actions are enabled, and the layout (library_window.ui).

#include <QMainWindow>
#include <QUndoStack>

#include <memory>
#include <string_view>

#include "knihovna/collection_controller.h"
#include "knihovna/document_controller.h"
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

class LibraryWindow : public QMainWindow {
  Q_OBJECT

 public:
  // port: the port box's text, "COM6" when empty. The ports are listed, the
  // collection opened and the remembered MIDI ports looked up once the
  // window is first on the screen.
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
  [[nodiscard]] DocumentController& document() { return *document_; }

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

  // The file actions (DocumentController), asked here.
  bool OpenFile(const QString& path) { return document_->OpenFile(path); }
  bool OpenFileAt(const QString& path, int first) { return document_->OpenFileAt(path, first); }
  bool LoadLastUndo() { return document_->LoadLastUndo(); }
  bool SaveFile(const QString& path) { return document_->SaveFile(path); }
  void Save() { document_->Save(); }
  [[nodiscard]] const QString& saveTarget() const { return document_->saveTarget(); }
  [[nodiscard]] bool modified() const { return document_->modified(); }
  [[nodiscard]] QStringList RecentFiles() const { return document_->RecentFiles(); }
  bool CompareWithFile(const QString& path) { return document_->CompareWithFile(path); }
  void SetRecoveryFile(const QString& path) { document_->SetRecoveryFile(path); }
  [[nodiscard]] const QString& recoveryFile() const { return document_->recoveryFile(); }
  bool SaveRecovery() { return document_->SaveRecovery(); }
  void OfferRecovery() { document_->OfferRecovery(); }

  // SIGTERM or SIGHUP, before the program leaves its event loop, asking
  // nothing: the unsaved edits go to the recovery file, and a transfer is
  // asked to stop after its slot. The window's end then waits for the
  // worker, which ends the session and releases the port, as after a close.
  void QuitBySignal();

 signals:
  // The collection's set is in the table, or compared with it.
  void SetApplied();
  // Each time the worker has finished a job and the window is idle again.
  void Idle();

 protected:
  void closeEvent(QCloseEvent* event) override;
  // A new palette (a dark one, say) recolours an error shown.
  void changeEvent(QEvent* event) override;
  void showEvent(QShowEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void SetUpActions();
  // Wide enough for "GM System On (zařízení 01)".
  [[nodiscard]] int MeaningColumnWidth() const;
  // The table never narrower than its columns with an 11-byte message whole.
  void KeepDataWhole();
  // The port list, the collection and the remembered MIDI ports, once the
  // window is first on the screen, each off its thread.
  void StartListings();
  void UpdateActions();
  void ShowInfo(const QString& text) { status_.ShowInfo(text); }
  void ShowError(const QString& text) { status_.ShowError(text); }
  // Escape: stops the capture or the transfer, whichever runs.
  void StopRunning();
  // As a transfer ends: true when the window closes now, as it waited for
  // that end (a close during a transfer, or the close question's Zapsat do
  // zařízení once all is on the device, DocumentController).
  bool ClosesAfterTransfer(bool was_writing, bool whole);

  void CopySlots();
  void PasteSlots();
  void ClearSelectedSlots();
  void MoveSlots(const std::vector<int>& sources, int target);
  void CopySlotsTo(const std::vector<int>& sources, int target);
  void SwapSelectedSlots();
  // Vrátit podle zařízení: the current cell (Popis or Data) when one row is
  // selected, else the selected slots whole, as the device holds them
  // (library_device_edits.cpp).
  void RevertToDevice();
  // The V zařízení column shows while some cell differs from the device,
  // and gives its room back to Data otherwise (library_device_edits.cpp).
  void ShowDeviceColumn();
  void ShowAbout();
  // The filter box, and send on select wired to MIDI (library_browse.cpp).
  void SetUpBrowsing();
  // The first-steps hint over an empty table (first_steps.cpp).
  void SetUpFirstSteps();
  void UpdateFirstSteps();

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
  std::unique_ptr<DocumentController> document_;

  bool port_given_ = false;        // the port box holds a port given at start
  bool listings_started_ = false;
  bool closing_ = false;      // stop, then close
  bool close_agreed_ = false; // the questions were answered
};

}  // namespace pelikor::knihovna
