#pragma once
// The slot library's window: the 64 slots in a table, edits with undo, and
// transfers that run on the worker's thread while the window stays live.
// Its layout is library_window.ui; a MIDI menu is meant to go after Zařízení.

#include <QElapsedTimer>
#include <QMainWindow>
#include <QTimer>
#include <QUndoStack>

#include <memory>
#include <stop_token>

#include "knihovna/slot_table_model.h"
#include "knihovna/transfer_worker.h"

namespace Ui {
class LibraryWindow;
}

namespace pelikor::knihovna {

class WorkerThread;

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

  // The file actions without their dialogs; each says how it went in the
  // status line, and false means nothing changed.
  bool OpenFile(const QString& path);
  bool SaveFile(const QString& path);
  bool CompareWithFile(const QString& path);

 signals:
  // Each time the worker has finished a job and the window is idle again.
  void Idle();

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  enum class Activity { kIdle, kConnecting, kDisconnecting, kReading, kWriting };

  void SetUpActions();
  void ConnectWorker();
  void UpdateActions();
  void SetActivity(Activity a);
  void ShowInfo(const QString& text);
  void ShowError(const QString& text);
  void ShowState();

  void ConnectDevice();
  void DisconnectDevice();
  void ReadSlots(const std::vector<int>& positions);
  void WriteChanges();
  void StopTransfer();
  void CopySlots();
  void PasteSlots();
  void ClearSelectedSlots();
  void MoveSlots(const std::vector<int>& sources, int target);
  void OpenWithDialog();
  void Save();
  void SaveWithDialog();
  void CompareWithDialog();

  void OnConnected(const QByteArray& greeting);
  void OnConnectFailed(const QString& reason);
  void OnDisconnected(const QString& reason);
  void OnSlotStarted(int position, int number, int total, qint64 time_left_ms, bool writing);
  void OnSlotFailed(int position, const QString& reason, bool device_unknown);
  void OnSlotWritten(int position, const SlotImage& image, int cells_sent);
  void OnFinished(TransferWorker::End end, int done, int total);
  void ShowProgress();

  [[nodiscard]] bool HasUnwrittenChanges() const;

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
  QString file_;           // the file last opened or saved, for Save
  QString after_connect_;  // said once the connection is back after a stop

  // Progress of the running transfer.
  int slot_number_ = 0, slot_total_ = 0;
  qint64 time_left_ms_ = 0;
  QElapsedTimer since_slot_;
  QTimer countdown_;
  int written_ = 0, failed_ = 0, cells_sent_ = 0;
  bool message_is_error_ = false;
};

}  // namespace pelikor::knihovna
