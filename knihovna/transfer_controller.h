#pragma once
// The library window's side of the device: connecting and disconnecting,
// reading and writing slots on the worker's thread while the window stays
// live, stopping between two slots, and the progress bar and state label
// that show it. It owns the worker's thread; the table's rows change as the
// worker reports them. Its actions: Připojit, Odpojit, Číst vše, Číst
// vybrané, Číst banku, Zapsat změny, Zapsat změny banky.

#include <QByteArray>
#include <QElapsedTimer>
#include <QTimer>

#include <functional>
#include <memory>
#include <stop_token>
#include <vector>

#include "knihovna/transfer_worker.h"
#include "knihovna/window_controller.h"

namespace pelikor::knihovna {

class SlotTableModel;
class WorkerThread;

class TransferController : public WindowController {
  Q_OBJECT

 public:
  enum class Activity { kIdle, kConnecting, kDisconnecting, kReading, kWriting };

  // window: whose focus moves to the table once connected.
  TransferController(Ui::LibraryWindow& ui, SlotTableModel& model, StatusLine& status, QWidget* window,
                     LinkOptions link);
  // Waits for the worker, which ends the session and releases the port.
  ~TransferController() override;

  // Its actions and the worker's reports; once the form is made.
  void SetUp();
  // True while a MIDI capture fills the table: no transfer starts meanwhile.
  void SetCapturing(std::function<bool()> capturing) { capturing_ = std::move(capturing); }
  // Asked as a transfer ends, once its result is said: true when the window
  // closes now (it waited for this end), so that nothing else begins.
  // whole: every slot was done without a failure.
  void SetClosesAfter(std::function<bool(bool was_writing, bool whole)> closes) { closes_after_ = std::move(closes); }

  [[nodiscard]] bool connected() const { return connected_; }
  // A connect, disconnect or transfer is under way on the worker.
  [[nodiscard]] bool busy() const { return activity_ != Activity::kIdle; }
  [[nodiscard]] bool transferring() const {
    return activity_ == Activity::kReading || activity_ == Activity::kWriting;
  }
  // A stop was asked for and the transfer has not ended yet.
  [[nodiscard]] bool stopping() const { return stopping_; }
  [[nodiscard]] Activity activity() const { return activity_; }
  // As the device sent it (Windows-1250); empty when not connected yet.
  [[nodiscard]] const QByteArray& greeting() const { return greeting_; }
  // The port of the session, as the port box had it when the connection
  // was begun (the last one after a disconnect; empty before the first).
  [[nodiscard]] const QString& port() const { return port_; }

  void ConnectDevice();
  void DisconnectDevice();
  void ReadSlots(const std::vector<int>& positions);
  void WriteChanges();
  // A bank's 8 slots (0-7), whatever the filter shows: read, or only its
  // changes written, through the same transfers as the table's.
  void ReadBank(int bank);
  void WriteBankChanges(int bank);
  // After the slot in progress; said as it ends.
  void StopTransfer();
  // The program is ending: a transfer stops after its slot, nothing said.
  void RequestStop() { stop_.request_stop(); }
  // An idle session is ended without waiting for it (the window closes, or
  // the adapter has gone): the worker sends the end command if it can.
  void ReleaseLink();
  // Said once the connection being made is there, instead of nothing.
  void SayOnConnect(const QString& text) { after_connect_ = text; }

 signals:
  // Each time the worker has finished a job and nothing runs any more.
  void Idle();
  // Connected to the port in the port box.
  void SessionBegun();
  // The user lets go of the port on purpose (Odpojit).
  void LettingGo();
  // The window closes now: the transfer it waited for has ended.
  void CloseNow();

 private:
  void ConnectWorker();
  // Writes the changed rows among positions; nothing_to_write is said when none is.
  void WriteChangesOf(const std::vector<int>& positions, const QString& nothing_to_write);
  void SetActivity(Activity a);
  void ShowState();
  [[nodiscard]] bool capturing() const { return capturing_ && capturing_(); }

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

  SlotTableModel& model_;
  QWidget* window_;
  std::unique_ptr<WorkerThread> link_;
  std::function<bool()> capturing_;
  std::function<bool(bool, bool)> closes_after_;

  Activity activity_ = Activity::kIdle;
  bool connected_ = false;
  bool stopping_ = false;
  std::stop_source stop_;
  QByteArray greeting_;
  QString port_;
  bool focus_table_on_connect_ = false;  // the port box had the focus when Connect began
  QString after_connect_;  // said once the connection is back after a stop

  // Progress of the running transfer.
  int slot_number_ = 0, slot_total_ = 0, slot_position_ = 0;
  qint64 time_left_ms_ = 0;
  QElapsedTimer since_slot_;
  QTimer countdown_;
  int written_ = 0, failed_ = 0, cells_sent_ = 0;
};

}  // namespace pelikor::knihovna
