#pragma once
// The one owner of the device link. It lives on its own thread, so that the
// window never waits for the device: every exchange happens here, and every
// result goes back as a signal. A transfer is stopped through the
// std::stop_token it was started with, between two slots, never inside one;
// a stopped transfer ends with the end command and the link disconnected.

#include <QObject>
#include <QString>

#include <stop_token>
#include <string>
#include <vector>

#include "device/device_link.h"
#include "slots/slot_error.h"
#include "slots/transfer_engine.h"

Q_DECLARE_METATYPE(pelikor::SlotImage)

namespace pelikor::knihovna {

// How the link is made: tests put a pacer that does not sleep.
struct LinkOptions {
  ChannelSettings channel;
  Pacer* pacer = nullptr;  // not owned; the real-time pacer when null
};

// The Czech reason of a slot's failure; for a write, also what became of the slot.
[[nodiscard]] QString SlotErrorText(const SlotError& e, int position, bool writing);
// What the window says when a transfer lost the device: silent, or the port gone.
[[nodiscard]] QString LostText(const SlotError& e);

class TransferWorker : public QObject {
  Q_OBJECT

 public:
  enum class End {
    kDone,     // every slot was tried
    kStopped,  // stopped between slots; the end command was sent
    kLost,     // the device stopped answering; the link is disconnected and the port closed
  };
  Q_ENUM(End)

  explicit TransferWorker(LinkOptions options = {});
  ~TransferWorker() override;  // sends the end command if connected, closes the port

  // Each runs on the worker's thread and reports by signals.
  void Connect(const QString& port);
  // Sends the end command and closes the port (its settings put back), so
  // that another program can open it.
  void Disconnect();
  // Reads the slots at positions, in order.
  void Read(const std::vector<int>& positions, std::stop_token stop);
  // Writes each item: the slot is read once, only the differing cells are
  // sent, and it is read back (a field the item leaves unset keeps the slot's).
  // Before a slot's first cell is sent, its prior content goes to this
  // write's undo file (backup/undo_file.h); a slot whose undo file cannot
  // be written fails unwritten, naming the file.
  void Write(const std::vector<WriteItem>& items, std::stop_token stop);

 signals:
  // greeting: as the device sent it (Windows-1250).
  void Connected(const QByteArray& greeting);
  void ConnectFailed(const QString& reason);
  // reason: empty when asked for.
  void Disconnected(const QString& reason);

  // number counts from 1; time_left_ms: the pacing still to come, this slot included.
  void SlotStarted(int position, int number, int total, qint64 time_left_ms, bool writing);
  void SlotRead(int position, const pelikor::SlotImage& image);
  // Verified. image: what a read of the slot now returns. cells_sent 0: the device held it already.
  void SlotWritten(int position, const pelikor::SlotImage& image, int cells_sent);
  // device_unknown: cells may have been sent, so what the device holds is not known.
  void SlotFailed(int position, const QString& reason, bool device_unknown);
  // done: slots finished, failed ones included. reason: kLost's, else empty.
  void Finished(pelikor::knihovna::TransferWorker::End end, int done, int total, const QString& reason);

 private:
  class Reporter;
  // Ends the transfer as the engine's summary says.
  void Finish(const TransferSummary& summary);

  DeviceLink link_;
  std::string port_;      // as connected, naming the undo files
  std::string greeting_;  // goes into them
};

}  // namespace pelikor::knihovna
