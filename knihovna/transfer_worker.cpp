#include "knihovna/transfer_worker.h"

#include "cli/error_text.h"
#include "knihovna/display_text.h"
#include "knihovna/library_texts.h"

namespace pelikor::knihovna {

namespace {

SlotAddress AddressOf(int position) { return {position / kSlotsPerBank, position % kSlotsPerBank}; }

qint64 Ms(std::chrono::milliseconds d) { return static_cast<qint64>(d.count()); }

}  // namespace

QString SlotErrorText(const SlotError& e, int position, bool writing) {
  std::string text = cli::SlotErrorText(e, position, writing ? cli::SlotTask::kWrite : cli::SlotTask::kRead);
  if (writing) text += ' ' + cli::SlotStateText(e, position);
  return QString::fromStdString(text);
}

bool LosesDevice(const SlotError& e) {
  return e.code == SlotErrc::kNoAnswer || e.code == SlotErrc::kSendFailed || e.code == SlotErrc::kNotConnected;
}

TransferWorker::TransferWorker(LinkOptions options) : link_(options.channel, options.pacer) {}

TransferWorker::~TransferWorker() { link_.Disconnect(); }

void TransferWorker::Connect(const QString& port) {
  auto greeting = link_.Connect(port.toStdString());
  if (!greeting) {
    emit ConnectFailed(QString::fromStdString(cli::ConnectErrorText(greeting.error(), port.toStdString())));
    return;
  }
  emit Connected(QByteArray::fromStdString(*greeting));
}

void TransferWorker::Disconnect() {
  link_.Disconnect();
  emit Disconnected({});
}

TransferWorker::Step TransferWorker::Failed(int position, const SlotError& e, bool writing) {
  // After any cell was sent, what the slot holds is not known any more.
  const bool device_unknown = writing && (e.cells_done > 0 || e.verifying);
  emit SlotFailed(position, SlotErrorText(e, position, writing), device_unknown);
  return LosesDevice(e) ? Step::kLost : Step::kNext;
}

void TransferWorker::EndEarly(Step why, int done, int total) {
  if (why == Step::kStopped) {
    // The end command closes the device's session; nothing is left half done.
    link_.Disconnect();
    emit Disconnected({});
    emit Finished(End::kStopped, done, total);
    return;
  }
  // Ended politely all the same: a device that only missed a reply closes
  // its session, and a gone one costs one reply timeout at most.
  link_.Disconnect();
  emit Disconnected(UiText(text::kDeviceLost));
  emit Finished(End::kLost, done, total);
}

TransferWorker::Step TransferWorker::ReadOne(int position) {
  auto image = ReadSlotImage(link_, AddressOf(position));
  if (!image) return Failed(position, image.error(), false);
  emit SlotRead(position, *image);
  return Step::kNext;
}

// A slot, once begun, runs to its end: the stop is looked at only here.
void TransferWorker::Read(const std::vector<int>& positions, std::stop_token stop) {
  const int total = static_cast<int>(positions.size());
  for (int i = 0; i < total; ++i) {
    if (stop.stop_requested()) return EndEarly(Step::kStopped, i, total);
    const int p = positions[static_cast<std::size_t>(i)];
    emit SlotStarted(p, i + 1, total, Ms(ReadEstimate(total - i)), false);
    if (ReadOne(p) == Step::kLost) return EndEarly(Step::kLost, i + 1, total);
  }
  emit Finished(End::kDone, total, total);
}

TransferWorker::Step TransferWorker::WriteOne(const WriteItem& item) {
  const SlotAddress at = AddressOf(item.position);
  std::optional<SlotImage> device = item.device;
  if (NeedsReadFirst(item)) {
    auto current = ReadSlotImage(link_, at);
    if (!current) return Failed(item.position, current.error(), false);
    device = *current;
  }
  SlotImage wanted = Wanted(item.cells, device.value_or(SlotImage{}));
  auto report = WriteSlotImage(link_, at, wanted, WriteOptions{true, true});
  if (!report) {
    return Failed(item.position, report.error(), true);
  }
  if (const auto view = ReadBackView(wanted.message)) {
    wanted.message = *view;
  } else {
    // The read goes on past what was written: only a read says what it finds there.
    auto back = ReadSlotImage(link_, at);
    if (!back) {
      SlotError e = back.error();
      e.verifying = true;  // the write itself went through and was verified
      return Failed(item.position, e, true);
    }
    wanted = *back;
  }
  emit SlotWritten(item.position, wanted, report->cells_sent);
  return Step::kNext;
}

void TransferWorker::Write(const std::vector<WriteItem>& items, std::stop_token stop) {
  const int total = static_cast<int>(items.size());
  std::chrono::milliseconds left{0};
  for (const WriteItem& item : items) left += WriteEstimate(item);
  for (int i = 0; i < total; ++i) {
    if (stop.stop_requested()) return EndEarly(Step::kStopped, i, total);
    const WriteItem& item = items[static_cast<std::size_t>(i)];
    emit SlotStarted(item.position, i + 1, total, Ms(left), true);
    left -= WriteEstimate(item);
    if (WriteOne(item) == Step::kLost) return EndEarly(Step::kLost, i + 1, total);
  }
  emit Finished(End::kDone, total, total);
}

}  // namespace pelikor::knihovna
