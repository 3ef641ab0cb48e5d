// The window's side of the device: it asks the worker for connections and
// transfers, and shows what the worker reports, row by row.

#include "knihovna/display_text.h"
#include "knihovna/library_texts.h"
#include "knihovna/library_window.h"
#include "knihovna/worker_thread.h"
#include "ui_library_window.h"

namespace pelikor::knihovna {

namespace {

QString TimeText(qint64 ms) {
  const qint64 s = (std::max<qint64>(ms, 0) + 999) / 1000;
  if (s < 60) return UiText(text::kSeconds, s);
  return UiText(text::kMinutes, s / 60, s % 60);
}

}  // namespace

void LibraryWindow::ConnectDevice() {
  if (busy() || connected_) return;
  const QString port = ui_->portEdit->text().trimmed();
  // The port box is about to be disabled, which moves the focus on (to the filter box).
  focus_table_on_connect_ = ui_->portEdit->hasFocus() || ui_->connectButton->hasFocus() || !focusWidget();
  ResetProgress();
  SetActivity(Activity::kConnecting);
  link_->Post([port](TransferWorker& w) { w.Connect(port); });
}

void LibraryWindow::DisconnectDevice() {
  if (busy() || !connected_) return;
  port_in_use_.reset();  // let go of on purpose: its unplug is no news
  ResetProgress();
  SetActivity(Activity::kDisconnecting);
  link_->Post([](TransferWorker& w) { w.Disconnect(); });
}

void LibraryWindow::ReadSlots(const std::vector<int>& positions) {
  if (busy() || !connected_ || capturing()) return;
  if (positions.empty()) {
    ShowError(UiText(text::kNothingSelected));
    return;
  }
  stop_ = std::stop_source();
  stopping_ = false;
  written_ = failed_ = cells_sent_ = 0;
  SetActivity(Activity::kReading);
  link_->Post([positions, token = stop_.get_token()](TransferWorker& w) { w.Read(positions, token); });
}

void LibraryWindow::WriteChanges() {
  if (busy() || !connected_ || capturing()) return;
  // An entry still open in the table is taken first, as if Enter was
  // pressed; one that cannot be taken yet stays open, with the reason.
  if (const QString pending = ui_->table->PendingEntryReason(); !pending.isEmpty()) {
    ShowError(pending);
    ui_->table->FocusEditor();
    return;
  }
  if (ui_->table->editing()) ui_->table->setFocus();
  std::vector<WriteItem> items;
  for (int p = 0; p < kSlotCount; ++p)
    if (const SlotRow& r = model_.row(p); Changed(r)) items.push_back({p, r.cells, r.device});
  if (items.empty()) {
    ShowInfo(UiText(text::kNothingToWrite));
    return;
  }
  stop_ = std::stop_source();
  stopping_ = false;
  written_ = failed_ = cells_sent_ = 0;
  SetActivity(Activity::kWriting);
  link_->Post([items, token = stop_.get_token()](TransferWorker& w) { w.Write(items, token); });
}

void LibraryWindow::StopRunning() {
  if (capturing())
    StopCapture();
  else
    StopTransfer();
}

void LibraryWindow::StopTransfer() {
  if (!transferring() || stopping_) return;
  stopping_ = true;
  stop_.request_stop();
  ShowState();
  UpdateActions();
}

void LibraryWindow::OnConnected(const QByteArray& greeting) {
  connected_ = true;
  greeting_ = greeting;
  NoteConnectedPort();
  // The port box is done with: the slots are what comes next.
  if (std::exchange(focus_table_on_connect_, false) || ui_->portEdit->hasFocus() || ui_->connectButton->hasFocus() ||
      !focusWidget())
    ui_->table->setFocus();
  if (!after_connect_.isEmpty())
    ShowInfo(std::exchange(after_connect_, {}));
  else if (message_is_error_)
    ShowInfo({});  // the error it answers is over
  SetActivity(Activity::kIdle);
}

void LibraryWindow::OnConnectFailed(const QString& reason) {
  connected_ = false;
  after_connect_.clear();
  ShowError(reason);
  SetActivity(Activity::kIdle);
}

void LibraryWindow::OnDisconnected(const QString& reason) {
  connected_ = false;
  ShowError(reason);
  if (activity_ == Activity::kDisconnecting) {
    ShowInfo({});
    SetActivity(Activity::kIdle);
  } else {
    ShowState();
  }
}


void LibraryWindow::OnSlotStarted(int position, int number, int total, qint64 time_left_ms, bool writing) {
  if (writing) model_.MarkWriting(position);
  slot_number_ = number;
  slot_total_ = total;
  time_left_ms_ = time_left_ms;
  since_slot_.start();
  slot_position_ = position;
  ui_->progressBar->setRange(0, total);
  ui_->progressBar->setValue(number - 1);
  ShowProgress();
  if (!countdown_.isActive()) countdown_.start();
}

void LibraryWindow::ShowProgress() {
  if (!transferring()) return;
  const qint64 left = time_left_ms_ - since_slot_.elapsed();
  // The slot by its position, as the table numbers it; the count is of those done.
  ui_->progressBar->setFormat(UiText(text::kProgressLeft, slot_position_, slot_number_ - 1, slot_total_, TimeText(left)));
}

void LibraryWindow::ResetProgress() {
  ui_->progressBar->setRange(0, 1);
  ui_->progressBar->setValue(0);
  ui_->progressBar->setFormat(QString());
}

void LibraryWindow::OnSlotWritten(int position, const SlotImage& image, int cells_sent) {
  model_.PutWritten(position, image);
  cells_sent_ += cells_sent;
  ++written_;
}

void LibraryWindow::OnSlotFailed(int position, const QString& reason, bool device_unknown) {
  model_.PutFailed(position, reason, device_unknown);
  ++failed_;
  ShowError(reason);
}

void LibraryWindow::OnFinished(TransferWorker::End end, int done, int total, const QString& reason) {
  countdown_.stop();
  const bool was_writing = activity_ == Activity::kWriting;
  // No row is left as being written: what was not verified is not written.
  for (int p = 0; p < kSlotCount; ++p)
    if (model_.row(p).mark == TransferMark::kWriting) model_.PutFailed(p, UiText(text::kSlotUnfinished), true);
  // Nothing runs any more: the status line says what was done.
  ResetProgress();
  stopping_ = false;

  if (end == TransferWorker::End::kLost) {
    ShowError(reason);
  } else if (end == TransferWorker::End::kStopped) {
    ShowInfo(UiText(text::kStoppedAfter, done, total));
  } else if (failed_ > 0) {
    const auto pattern = was_writing ? text::kWriteDoneWithErrors : text::kReadDoneWithErrors;
    ShowError(UiText(pattern, was_writing ? written_ : done - failed_, failed_));
  } else if (was_writing) {
    ShowInfo(UiText(text::kWriteDone, written_, cells_sent_));
  } else {
    ShowInfo(UiText(text::kReadDone, done));
  }

  if (closing_) {
    SetActivity(Activity::kIdle);
    close_agreed_ = true;
    close();
    return;
  }
  // The close question's Zapsat do zařízení: closed only once all is on the device.
  if (std::exchange(close_after_write_, false) && was_writing) {
    if (end == TransferWorker::End::kDone && failed_ == 0 && !HasUnwrittenChanges()) {
      SetActivity(Activity::kIdle);
      close_agreed_ = true;
      close();
      return;
    }
    ShowError(statusMessage() + ' ' + UiText(text::kCloseWriteFailed));
  }
  if (end == TransferWorker::End::kStopped) {
    // The end command closed the device's session; the user stopped the
    // transfer, not the connection, so a new session begins at once.
    after_connect_ = statusMessage() + ' ' + UiText(text::kReconnected);
    ShowInfo(statusMessage() + ' ' + UiText(text::kReconnecting));
    SetActivity(Activity::kConnecting);
    const QString port = ui_->portEdit->text().trimmed();
    link_->Post([port](TransferWorker& w) { w.Connect(port); });
    return;
  }
  SetActivity(Activity::kIdle);
}


}  // namespace pelikor::knihovna
