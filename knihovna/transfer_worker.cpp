#include "knihovna/transfer_worker.h"

#include <optional>

#include "wording/undo_hook.h"

#include "knihovna/display_text.h"
#include "knihovna/library_texts.h"
#include "wording/error_text.h"
#include "wording/format.h"
#include "wording/messages.h"

namespace pelikor::knihovna {

namespace {

qint64 Ms(std::chrono::milliseconds d) { return static_cast<qint64>(d.count()); }

}  // namespace

QString SlotErrorText(const SlotError& e, int position, bool writing) {
  std::string text = wording::SlotErrorText(e, position, writing ? wording::SlotTask::kWrite : wording::SlotTask::kRead);
  if (writing) {
    // Two sentences: the first may be a clause without its full stop.
    if (!text.empty() && text.back() != '.') text += '.';
    text += ' ' + wording::SlotStateText(e, position);
  }
  return QString::fromStdString(text);
}

QString LostText(const SlotError& e) {
  const std::string_view why = e.code == SlotErrc::kPortLost ? wording::msg::kPortLost : wording::msg::kNoAnswer;
  return UiText(why) + ' ' + UiText(text::kLostAfter);
}

// The engine's reports as the worker's signals.
class TransferWorker::Reporter final : public TransferObserver {
 public:
  Reporter(TransferWorker& worker, bool writing) : worker_(worker), writing_(writing) {}

  void SlotStarted(int position, int number, int total, std::chrono::milliseconds time_left) override {
    emit worker_.SlotStarted(position, number, total, Ms(time_left), writing_);
  }
  void SlotFinished(const SlotOutcome& o) override {
    if (o.error) {
      // After any cell was sent, what the slot holds is not known any more.
      const bool device_unknown = writing_ && (o.error->cells_done > 0 || o.error->verifying);
      emit worker_.SlotFailed(o.position, SlotErrorText(*o.error, o.position, writing_), device_unknown);
    } else if (!writing_) {
      emit worker_.SlotRead(o.position, *o.image);
    } else if (o.image) {
      emit worker_.SlotWritten(o.position, *o.image, o.cells_sent);
    } else {
      // Always verified here, so this does not happen; were it to, the row
      // must not claim what it cannot know.
      emit worker_.SlotFailed(o.position, UiText(text::kSlotUnfinished), true);
    }
  }

 private:
  TransferWorker& worker_;
  bool writing_;
};

TransferWorker::TransferWorker(LinkOptions options) : link_(options.channel, options.pacer) {}

TransferWorker::~TransferWorker() { link_.Release(); }

void TransferWorker::Connect(const QString& port) {
  auto greeting = link_.Connect(port.toStdString());
  if (!greeting) {
    emit ConnectFailed(QString::fromStdString(wording::ConnectErrorText(greeting.error(), port.toStdString())));
    return;
  }
  port_ = port.toStdString();
  greeting_ = *greeting;
  emit Connected(QByteArray::fromStdString(*greeting));
}

void TransferWorker::Disconnect() {
  // Asked for by the user: the port is left free for other programs.
  link_.Release();
  emit Disconnected({});
}

void TransferWorker::Finish(const TransferSummary& summary) {
  switch (summary.end) {
    case TransferEnd::kDone:
    case TransferEnd::kFailed: emit Finished(End::kDone, summary.done, summary.total, {}); return;
    case TransferEnd::kStopped:
      // The end command closes the device's session; nothing is left half done.
      link_.Disconnect();
      emit Disconnected({});
      emit Finished(End::kStopped, summary.done, summary.total, {});
      return;
    case TransferEnd::kLost: {
      // Ended politely all the same: a device that only missed a reply closes
      // its session, and a gone one costs one reply timeout at most. The port
      // is let go, as after a disconnect: Ctrl+P opens it anew.
      link_.Release();
      const QString why = LostText(*summary.last_error);
      emit Disconnected(why);
      emit Finished(End::kLost, summary.done, summary.total, why);
      return;
    }
  }
}

void TransferWorker::Read(const std::vector<int>& positions, std::stop_token stop) {
  Reporter reporter(*this, false);
  Finish(ReadSlots(link_, positions, reporter, {stop, OnFailure::kGoOn}));
}

void TransferWorker::Write(const std::vector<WriteItem>& items, std::stop_token stop) {
  Reporter reporter(*this, true);
  Finish(WriteSlots(link_, items, WriteOptions{}, reporter, {stop, OnFailure::kGoOn},
                    wording::UndoHook(port_, greeting_)));
}

}  // namespace pelikor::knihovna
