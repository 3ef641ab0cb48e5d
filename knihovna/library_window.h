#pragma once
// The slot library's window: the 64 slots in a table, edits with undo,
// transfers that run on the worker's thread while the window stays live, and
// a MIDI menu to send a slot's message and to capture one into a slot, and
// the collection's Sbírka panel beside the table (library_collection.cpp).
// Its layout is library_window.ui.

#include <QElapsedTimer>
#include <QMainWindow>
#include <QSocketNotifier>
#include <QTimer>
#include <QUndoStack>

#include <functional>
#include <memory>
#include <optional>
#include <stop_token>
#include <string>
#include <string_view>

#include "device/port_list.h"
#include "document/file_document.h"
#include "knihovna/collection_api.h"
#include "knihovna/collection_mime.h"
#include "knihovna/midi_sender.h"
#include "knihovna/slot_table_model.h"
#include "knihovna/transfer_worker.h"
#include "midi/capture_result.h"
#include "midi/midi_system.h"

namespace Ui {
class LibraryWindow;
}

namespace pelikor::knihovna {

class CollectionPanel;
class MidiCapture;
class MidiMonitor;
class MidiPortLister;
class MidiSender;
class WorkerThread;

// The recovery file's place: $XDG_STATE_HOME/pelikor/obnova.json, or
// ~/.local/state/pelikor/obnova.json without it (or with a relative one).
[[nodiscard]] QString DefaultRecoveryFile();
// The collection file the window opens: the one last opened (settings,
// collection/file), else the collection's default.
[[nodiscard]] QString DefaultCollectionFile();

class LibraryWindow : public QMainWindow {
  Q_OBJECT

 public:
  // port: the port box's text, "COM6" when empty.
  explicit LibraryWindow(const QString& port = {}, LinkOptions link = {}, QWidget* parent = nullptr);
  ~LibraryWindow() override;

  [[nodiscard]] Ui::LibraryWindow& controls() { return *ui_; }
  [[nodiscard]] SlotTableModel& model() { return model_; }
  [[nodiscard]] QUndoStack& undoStack() { return undo_; }
  [[nodiscard]] bool connected() const { return connected_; }
  // A connect, disconnect or transfer is under way on the worker.
  [[nodiscard]] bool busy() const { return activity_ != Activity::kIdle; }
  [[nodiscard]] bool transferring() const {
    return activity_ == Activity::kReading || activity_ == Activity::kWriting;
  }
  [[nodiscard]] QString statusMessage() const;
  [[nodiscard]] bool statusIsError() const { return message_is_error_; }
  // A capture is waiting for a message from MIDI.
  [[nodiscard]] bool capturing() const;

  // Sends messages to the chosen MIDI output in order, interval apart, on
  // the sender's thread; progress and failure in the status line. Nothing
  // when no output is chosen. For any part of the window that sends.
  void SendMidiMessages(const std::vector<OutgoingMessage>& messages,
                        std::chrono::milliseconds interval = kDefaultMidiInterval);
  // The MIDI system the MIDI menu and actions open (kAuto unless set).
  void SetMidiApi(midi::MidiApiChoice api) { midi_api_ = api; }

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

  // The collection (library_collection.cpp). Each says how it went in the
  // status line; the answers of the collection come later, when ready.
  [[nodiscard]] CollectionPanel& collectionPanel() { return *collection_; }
  // Opens another collection file (remembered once opened).
  void OpenCollectionFile(const QString& path);
  // Messages dropped onto the row target: put into target, target + 1, ...
  // (description from the name) as one edit; those past 63 are left out.
  void DropMessages(int target, const std::vector<DraggedMessage>& messages);
  // Saves the table's 64 slots as the set name (replacing one of that
  // name); false, and said, when a slot is not known or the collection
  // cannot be changed.
  bool SaveAsSet(const QString& name);
  // The set's slots into the table as one edit (only those that differ);
  // or the cells that differ from it marked. SetApplied once done.
  void OpenSet(const QString& name);
  void CompareWithSet(const QString& name);
  // Where the port box's list comes from: the system's ports, or the script
  // PELIKOR_PORT_SCRIPT names (device/scripted_port_source.h), unless set.
  // Lists the ports now and follows their coming and going: an unplugged
  // adapter in use is said at once; when the same adapter is back (the same
  // by-id name or serial number), the window offers to connect again, or
  // connects by itself with Připojovat znovu ticked.
  void UsePortSource(std::unique_ptr<PortSource> source);
  [[nodiscard]] const PortRoster& ports() const { return roster_; }

 signals:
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
  enum class Activity { kIdle, kConnecting, kDisconnecting, kReading, kWriting };

  void SetUpActions();
  void ConnectWorker();
  void UpdateActions();
  void SetActivity(Activity a);
  void ShowInfo(const QString& text);
  void ShowError(const QString& text);
  void ColourMessage();
  void ShowState();

  void ConnectDevice();
  void DisconnectDevice();
  void ReadSlots(const std::vector<int>& positions);
  void WriteChanges();
  void StopTransfer();
  // Escape: stops the capture or the transfer, whichever runs.
  void StopRunning();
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
  // True when the window may close now; false to stay (Zrušit, or a save or
  // write that must finish or failed).
  // The close question (Uložit / Zapsat do zařízení / Zahodit / Zrušit);
  // also before a file opens over unsaved edits, there without the write.
  bool AskBeforeClose(bool offer_write = true);
  // The filter box and send on select (library_browse.cpp).
  void SetUpBrowsing();
  void SendOnSelect();

  void OnConnected(const QByteArray& greeting);
  void OnConnectFailed(const QString& reason);
  void OnDisconnected(const QString& reason);
  void OnSlotStarted(int position, int number, int total, qint64 time_left_ms, bool writing);
  void OnSlotFailed(int position, const QString& reason, bool device_unknown);
  void OnSlotWritten(int position, const SlotImage& image, int cells_sent);
  void OnFinished(TransferWorker::End end, int done, int total, const QString& reason);
  void ShowProgress();
  // An empty bar, as when nothing runs.
  void ResetProgress();

  void SetUpMidi();
  // Asks for the ports anew each time the MIDI menu opens (on a thread of
  // the lister's), and shows the last lists meanwhile.
  void FillMidiMenu();
  void BuildMidiItems();
  void ShowMidiChoice();
  void SendToMidi();
  // The selected slots' whole SysEx messages, in order; nullopt, and said,
  // when one is unknown or no whole SysEx.
  [[nodiscard]] std::optional<std::vector<OutgoingMessage>> MidiMessagesOf(const std::vector<int>& positions);
  void CaptureFromMidi();
  void StopCapture();
  // Asks for a request message, sends it to the chosen output once the
  // input listens, and captures the answer into the selected slot(s).
  void RequestFromMidi();
  // Captures one message into each selected slot in turn, after sending
  // request first when it is not empty.
  void StartMidiCapture(const std::vector<std::uint8_t>& request);
  void ShowCaptureWaiting();
  void OnTaken(int number, int total, const std::vector<std::uint8_t>& bytes);
  void OnCaptured(const midi::CaptureResult& result, int taken);
  // The MIDI monitor window, made on first use.
  void ShowMidiMonitor();
  // Remembers the chosen ports, and after a listing says once which
  // remembered one is not there now.
  void RememberMidiPorts();
  void SayRememberedMidiGone();
  // The first selected row; nullopt, and said, when none is.
  [[nodiscard]] std::optional<int> SelectedSlot();
  // False, and said, when port is empty: that it is not chosen, or that no
  // MIDI system is there to choose from.
  [[nodiscard]] bool MidiPortChosen(const std::string& port, std::string_view not_chosen);

  [[nodiscard]] bool HasUnwrittenChanges() const;
  // Writes plan to path (own_file: back to the document's own file) and
  // makes path the document's file; asks first where slots of its own file
  // would be left out, or a .syx would drop descriptions.
  bool WriteSlotFile(const QString& path, const SavePlan& plan, bool own_file);

  void SetUpCollection();
  void ChooseCollectionFile();
  void SaveSetWithDialog();
  // Asks for one of the collection's sets, then calls then with its name.
  void ChooseSet(void (LibraryWindow::*then)(const QString&));
  void WithSet(const QString& name, std::function<void(const collection::SlotSet&)> then);
  [[nodiscard]] bool CollectionHasFocus() const;
  [[nodiscard]] bool CollectionHasSelection() const;
  void SendCollectionMessages();
  // Ports (library_ports.cpp).
  void SetUpPorts(bool port_given);
  void TakePortEvents();
  void FillPortBox();
  void NoteConnectedPort();
  void OnAdapterUnplugged(const PortInfo& port);
  void OnAdapterBack(const PortInfo& port);
  void Reconnect();
  // Remembered across runs (library_settings.cpp): window size and
  // position, column widths, the last port, each file dialog's folder.
  void RestoreSettings();
  void SaveWindowSettings();
  [[nodiscard]] QString DialogFolder(std::string_view dialog) const;
  void RememberDialogFolder(std::string_view dialog, const QString& file);

  std::unique_ptr<Ui::LibraryWindow> ui_;
  QUndoStack undo_;
  SlotTableModel model_;
  std::unique_ptr<WorkerThread> link_;
  Activity activity_ = Activity::kIdle;
  bool connected_ = false;
  bool stopping_ = false;
  bool closing_ = false;      // stop, then close
  bool close_agreed_ = false; // the questions were answered
  std::stop_source stop_;
  QByteArray greeting_;
  QString file_;           // the file last opened or saved, for the dialogs' folder
  QString save_target_;    // what Save writes to without asking; empty when the table does not hold file_ whole
  backup::FileExtent file_extent_;  // what save_target_ holds: Save writes exactly that
  bool close_after_write_ = false;       // the close question's Zapsat do zařízení
  bool focus_table_on_connect_ = false;  // the port box had the focus when Connect began
  int send_on_select_slot_ = -1;   // the slot last sent by send on select
  QString recovery_file_;
  QString after_connect_;  // said once the connection is back after a stop

  // Progress of the running transfer.
  int slot_number_ = 0, slot_total_ = 0, slot_position_ = 0;
  qint64 time_left_ms_ = 0;
  QElapsedTimer since_slot_;
  QTimer countdown_;
  int written_ = 0, failed_ = 0, cells_sent_ = 0;
  bool message_is_error_ = false;

  // MIDI: the ports chosen in its menu, by name; empty for none.
  midi::MidiApiChoice midi_api_ = midi::MidiApiChoice::kAuto;
  std::string midi_output_, midi_input_;
  QList<QObject*> midi_items_;  // the menu's port lists, made when it opens
  std::unique_ptr<MidiSender> midi_sender_;
  std::unique_ptr<MidiPortLister> midi_lister_;
  std::unique_ptr<MidiCapture> midi_capture_;
  int capture_slot_ = -1;  // where the running capture puts its next message
  std::vector<int> capture_slots_;  // all the slots the running capture fills, in order
  int capture_taken_ = 0;
  std::string capture_port_;  // the input the running capture listens to, as listed
  QString last_request_ = QStringLiteral("F0 7E 7F 06 01 F7");  // an identity request
  std::string remembered_output_, remembered_input_;  // from the last run, until a listing has been seen
  MidiMonitor* monitor_ = nullptr;  // owned by the window (a child)

  CollectionPanel* collection_ = nullptr;  // a child dock

  std::unique_ptr<PortSource> port_source_;
  PortRoster roster_;
  std::unique_ptr<QSocketNotifier> port_notifier_;
  std::optional<PortInfo> port_in_use_;    // connected last, until another is chosen
  std::optional<PortInfo> adapter_lost_;   // unplugged while in use, awaited back
  QString remembered_port_;                // by its stable name
};

}  // namespace pelikor::knihovna
