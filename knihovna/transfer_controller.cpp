// The window's side of the device: it asks the worker for connections and
// transfers, and shows what the worker reports, row by row.

#include "knihovna/transfer_controller.h"

#include <QAction>
#include <QPushButton>

#include <utility>

#include "core/cp1250.h"
#include "knihovna/bank_texts.h"
#include "knihovna/display_text.h"
#include "knihovna/library_texts.h"
#include "knihovna/slot_table_model.h"
#include "knihovna/status_line.h"
#include "knihovna/worker_thread.h"
#include "ui_library_window.h"
#include "wording/escaped.h"
#include "wording/messages.h"

namespace pelikor::knihovna {

namespace {

QString TimeText(qint64 ms) {
  // Rounds up to whole seconds, so 0 is shown only when no time is left; an overrun, which is
  // negative, counts as 0 too. 61200 ms gives (61200 + 999) / 1000 = 62, shown as 1 minute and 2
  // seconds.
  const qint64 s = (std::max<qint64>(ms, 0) + 999) / 1000;
  if (s < 60) return UiText(text::kSeconds, s);
  return UiText(text::kMinutes, s / 60, s % 60);
}

std::vector<int> AllPositions() {
  std::vector<int> all(kSlotCount);
  for (int p = 0; p < kSlotCount; ++p) all[static_cast<std::size_t>(p)] = p;
  return all;
}

}  // namespace

TransferController::TransferController(Ui::LibraryWindow& ui, SlotTableModel& model, StatusLine& status,
                                       QWidget* window, LinkOptions link)
    : WindowController(ui, status), model_(model), window_(window), link_(std::make_unique<WorkerThread>(link)) {}

TransferController::~TransferController() {
  // The stop goes out before the wait below, so a transfer still holding a token of stop_ is asked
  // to end early instead of holding up the window's destruction.
  stop_.request_stop();
  link_.reset();  // waits for the worker, which ends the session
}

void TransferController::SetUp() {
  connect(ui_->actionConnect, &QAction::triggered, this, &TransferController::ConnectDevice);
  connect(ui_->actionDisconnect, &QAction::triggered, this, &TransferController::DisconnectDevice);
  connect(ui_->actionReadAll, &QAction::triggered, this, [this] { ReadSlots(AllPositions()); });
  connect(ui_->actionReadSelected, &QAction::triggered, this, [this] { ReadSlots(ui_->table->SelectedRows()); });
  connect(ui_->actionWrite, &QAction::triggered, this, &TransferController::WriteChanges);
  connect(ui_->actionReadBank, &QAction::triggered, this, [this] { ReadBank(ui_->table->CurrentBank()); });
  connect(ui_->actionWriteBank, &QAction::triggered, this, [this] { WriteBankChanges(ui_->table->CurrentBank()); });
  // Redraws the time left four times a second between the worker's reports; OnSlotStarted starts
  // the timer and OnFinished stops it.
  countdown_.setInterval(250);
  connect(&countdown_, &QTimer::timeout, this, &TransferController::ShowProgress);
  ConnectWorker();
  ShowState();
}

void TransferController::ConnectWorker() {
  TransferWorker* w = link_->worker();
  connect(w, &TransferWorker::Connected, this, &TransferController::OnConnected);
  connect(w, &TransferWorker::ConnectFailed, this, &TransferController::OnConnectFailed);
  connect(w, &TransferWorker::Disconnected, this, &TransferController::OnDisconnected);
  connect(w, &TransferWorker::SlotStarted, this, &TransferController::OnSlotStarted);
  // A slot read goes straight to the model and is not counted here, which is why OnFinished works
  // out the good reads as done - failed_.
  connect(w, &TransferWorker::SlotRead, &model_, &SlotTableModel::PutRead);
  connect(w, &TransferWorker::SlotWritten, this, &TransferController::OnSlotWritten);
  connect(w, &TransferWorker::SlotFailed, this, &TransferController::OnSlotFailed);
  connect(w, &TransferWorker::Finished, this, &TransferController::OnFinished);
}

void TransferController::SetActivity(Activity a) {
  activity_ = a;
  ShowState();
  UpdateActions();
  // Idle goes out last, so whoever answers it finds the activity, the labels and the actions
  // already brought up to date.
  if (a == Activity::kIdle) emit Idle();
}

void TransferController::ShowState() {
  // Idle and disconnecting keep this text; the other activities replace it, and a stop asked for
  // takes precedence over reading or writing.
  std::string_view state = connected_ ? text::kConnected : text::kDisconnected;
  switch (activity_) {
    case Activity::kConnecting: state = text::kConnecting; break;
    case Activity::kReading: state = stopping_ ? wording::msg::kStopping : text::kReading; break;
    case Activity::kWriting: state = stopping_ ? wording::msg::kStopping : text::kWriting; break;
    case Activity::kDisconnecting:
    case Activity::kIdle: break;
  }
  ui_->stateLabel->setText(UiText(state));
  // The device's own words, in one line whatever they hold.
  ui_->greetingLabel->setText(connected_ ? UiText(wording::EscapedDeviceText(greeting_.toStdString())) : QString());
}

void TransferController::ConnectDevice() {
  if (busy() || connected_) return;
  const QString port = ui_->portEdit->text().trimmed();
  port_ = port;
  // The port box is about to be disabled, which moves the focus on (to the filter box).
  focus_table_on_connect_ = ui_->portEdit->hasFocus() || ui_->connectButton->hasFocus() || !window_->focusWidget();
  ResetProgress();
  SetActivity(Activity::kConnecting);
  // The port is captured by value, so the posted call depends on neither the port box nor port_.
  link_->Post([port](TransferWorker& w) { w.Connect(port); });
}

void TransferController::DisconnectDevice() {
  if (busy() || !connected_) return;
  emit LettingGo();  // on purpose: its unplug is no news
  ResetProgress();
  // connected_ stays true until OnDisconnected; until then this activity is what marks the
  // disconnect as one asked for.
  SetActivity(Activity::kDisconnecting);
  link_->Post([](TransferWorker& w) { w.Disconnect(); });
}

void TransferController::ReadSlots(const std::vector<int>& positions) {
  if (busy() || !connected_ || capturing()) return;
  if (positions.empty()) {
    ShowError(UiText(text::kNothingSelected));
    return;
  }
  // A stop_source once asked to stop stays that way, so each transfer needs a new one; the old one
  // could hand out a token already stopped.
  stop_ = std::stop_source();
  stopping_ = false;
  written_ = failed_ = cells_sent_ = 0;
  SetActivity(Activity::kReading);
  link_->Post([positions, token = stop_.get_token()](TransferWorker& w) { w.Read(positions, token); });
}

void TransferController::WriteChanges() { WriteChangesOf(AllPositions(), UiText(text::kNothingToWrite)); }

void TransferController::ReadBank(int bank) {
  if (bank < 0) {
    ShowError(UiText(text::kNoBank));
    return;
  }
  std::vector<int> positions;
  // Bank b covers b * kSlotsPerBank up to (b + 1) * kSlotsPerBank - 1, whatever the table's filter
  // or a collapsed header hides.
  for (int k = 0; k < kSlotsPerBank; ++k) positions.push_back(bank * kSlotsPerBank + k);
  ReadSlots(positions);
}

void TransferController::WriteBankChanges(int bank) {
  // Checked here as well as in WriteChangesOf, so a missing bank is not reported while no write
  // could start anyway.
  if (busy() || !connected_ || capturing()) return;
  if (bank < 0) {
    ShowError(UiText(text::kNoBank));
    return;
  }
  std::vector<int> positions;
  for (int k = 0; k < kSlotsPerBank; ++k) positions.push_back(bank * kSlotsPerBank + k);
  WriteChangesOf(positions, UiText(text::kBankNothingToWrite, bank));
}

void TransferController::WriteChangesOf(const std::vector<int>& positions, const QString& nothing_to_write) {
  if (busy() || !connected_ || capturing()) return;
  // An entry still open in the table is taken first, as if Enter was
  // pressed; one that cannot be taken yet stays open, with the reason.
  if (const QString pending = ui_->table->PendingEntryReason(); !pending.isEmpty()) {
    ShowError(pending);
    ui_->table->FocusEditor();
    return;
  }
  // Taking the focus from the editor makes it commit its text and close. This has to come before
  // the rows are collected, or the entry just typed would be left out of the write.
  if (ui_->table->editing()) ui_->table->setFocus();
  std::vector<WriteItem> items;
  for (const int p : positions)
    if (const SlotRow& r = model_.row(p); Changed(r)) items.push_back({p, r.cells, r.device});
  // Rows without changes were skipped above, so an untouched selection ends here with the caller's
  // own wording, and no activity begins.
  if (items.empty()) {
    ShowInfo(nothing_to_write);
    return;
  }
  stop_ = std::stop_source();
  stopping_ = false;
  written_ = failed_ = cells_sent_ = 0;
  SetActivity(Activity::kWriting);
  link_->Post([items, token = stop_.get_token()](TransferWorker& w) { w.Write(items, token); });
}

// Only asks for the stop: the activity stays as it is until OnFinished reports the end, and a
// second request meanwhile is ignored.
void TransferController::StopTransfer() {
  if (!transferring() || stopping_) return;
  stopping_ = true;
  stop_.request_stop();
  ShowState();
  UpdateActions();
}

// Drops connected_ at once and leaves activity_ alone, unlike DisconnectDevice, which waits for
// the worker's answer under kDisconnecting.
void TransferController::ReleaseLink() {
  if (!connected_) return;
  connected_ = false;
  link_->Post([](TransferWorker& w) { w.Disconnect(); });
  ShowState();
  UpdateActions();
}

void TransferController::OnConnected(const QByteArray& greeting) {
  connected_ = true;
  greeting_ = greeting;
  emit SessionBegun();
  // The port box is done with: the slots are what comes next.
  if (std::exchange(focus_table_on_connect_, false) || ui_->portEdit->hasFocus() || ui_->connectButton->hasFocus() ||
      !window_->focusWidget())
    ui_->table->setFocus();
  // Holds the summary of a stopped transfer that OnFinished saved for the new session; the
  // exchange empties it, so a later connection does not repeat it.
  if (!after_connect_.isEmpty())
    ShowInfo(std::exchange(after_connect_, {}));
  else if (status_.isError())
    ShowInfo({});  // the error it answers is over
  SetActivity(Activity::kIdle);
}

void TransferController::OnConnectFailed(const QString& reason) {
  connected_ = false;
  // The saved summary says that the device was reconnected, which must not turn up after some
  // later, unrelated connection.
  after_connect_.clear();
  ShowError(reason);
  SetActivity(Activity::kIdle);
}

void TransferController::OnDisconnected(const QString& reason) {
  connected_ = false;
  ShowError(reason);
  if (activity_ == Activity::kDisconnecting) {
    ShowInfo({});
    SetActivity(Activity::kIdle);
  } else {
    ShowState();
  }
}

void TransferController::OnSlotStarted(int position, int number, int total, qint64 time_left_ms, bool writing) {
  if (writing) model_.MarkWriting(position);
  slot_number_ = number;
  slot_total_ = total;
  time_left_ms_ = time_left_ms;
  // Restarted together with the new estimate, since ShowProgress subtracts the one from the other:
  // 10000 ms estimated and 2500 ms elapsed leave 7500, shown as 8 seconds.
  since_slot_.start();
  slot_position_ = position;
  ui_->progressBar->setRange(0, total);
  // number counts from 1 and the slot has only begun, so the bar shows those before it: at slot 3
  // of 10 it stands at 2.
  ui_->progressBar->setValue(number - 1);
  ShowProgress();
  if (!countdown_.isActive()) countdown_.start();
}

void TransferController::ShowProgress() {
  if (!transferring()) return;
  const qint64 left = time_left_ms_ - since_slot_.elapsed();
  // The slot by its position, as the table numbers it; the count is of those done.
  ui_->progressBar->setFormat(UiText(text::kProgressLeft, slot_position_, slot_number_ - 1, slot_total_, TimeText(left)));
}

void TransferController::ResetProgress() {
  // The range is 0 to 1 because Qt draws a bar with the range 0 to 0 as a moving busy indicator.
  ui_->progressBar->setRange(0, 1);
  ui_->progressBar->setValue(0);
  ui_->progressBar->setFormat(QString());
}

void TransferController::OnSlotWritten(int position, const SlotImage& image, int cells_sent) {
  model_.PutWritten(position, image);
  cells_sent_ += cells_sent;
  ++written_;
}

void TransferController::OnSlotFailed(int position, const QString& reason, bool device_unknown) {
  model_.PutFailed(position, reason, device_unknown);
  ++failed_;
  // Shows the latest failure while the transfer goes on; the summary in OnFinished replaces it.
  ShowError(reason);
}

void TransferController::OnFinished(TransferWorker::End end, int done, int total, const QString& reason) {
  countdown_.stop();
  // Taken before SetActivity below changes activity_, as both the summary and the waiting close
  // need to know which transfer ended.
  const bool was_writing = activity_ == Activity::kWriting;
  // No row is left as being written: what was not verified is not written.
  for (int p = 0; p < kSlotCount; ++p)
    if (model_.row(p).mark == TransferMark::kWriting) model_.PutFailed(p, UiText(text::kSlotUnfinished), true);
  // Nothing runs any more: the status line says what was done.
  ResetProgress();
  stopping_ = false;

  // The first case that fits decides: a lost link gives its reason whatever the counts, and a stop
  // is reported as a stop even if slots had failed.
  if (end == TransferWorker::End::kLost) {
    ShowError(reason);
  } else if (end == TransferWorker::End::kStopped) {
    ShowInfo(UiText(text::kStoppedAfter, done, total));
  } else if (failed_ > 0) {
    const auto pattern = was_writing ? text::kWriteDoneWithErrors : text::kReadDoneWithErrors;
    // done includes the failed slots: a read with 10 done and 2 failed reports 8 and 2. Writes
    // have their own count in written_.
    ShowError(UiText(pattern, was_writing ? written_ : done - failed_, failed_));
  } else if (was_writing) {
    ShowInfo(UiText(text::kWriteDone, written_, cells_sent_));
  } else {
    ShowInfo(UiText(text::kReadDone, done));
  }

  // A close that waited for this end.
  if (closes_after_ && closes_after_(was_writing, end == TransferWorker::End::kDone && failed_ == 0)) {
    // The activity is idle before CloseNow goes out, and the return keeps a stopped transfer from
    // reconnecting while the window closes.
    SetActivity(Activity::kIdle);
    emit CloseNow();
    return;
  }
  if (end == TransferWorker::End::kStopped) {
    // The end command closed the device's session; the user stopped the
    // transfer, not the connection, so a new session begins at once.
    after_connect_ = status_.text() + ' ' + UiText(text::kReconnected);
    // Comes after after_connect_ is built, because this changes the status text that the saved
    // summary is taken from.
    ShowInfo(status_.text() + ' ' + UiText(text::kReconnecting));
    // Goes from the transfer straight to connecting, so Idle is not emitted until OnConnected or
    // OnConnectFailed has answered.
    SetActivity(Activity::kConnecting);
    const QString port = ui_->portEdit->text().trimmed();
    port_ = port;
    link_->Post([port](TransferWorker& w) { w.Connect(port); });
    return;
  }
  SetActivity(Activity::kIdle);
}

}  // namespace pelikor::knihovna
