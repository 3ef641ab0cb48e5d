#include "knihovna/library_window.h"

#include <QCloseEvent>
#include <QHeaderView>
#include <QMessageBox>
#include <QStyle>

#include <algorithm>

#include "core/cp1250.h"
#include "knihovna/display_text.h"
#include "knihovna/field_editing.h"
#include "knihovna/library_texts.h"
#include "knihovna/mark_colours.h"
#include "knihovna/midi_capture.h"
#include "knihovna/midi_port_lister.h"
#include "knihovna/midi_sender.h"
#include "knihovna/worker_thread.h"
#include "ui_library_window.h"
#include "wording/escaped.h"
#include "wording/messages.h"

namespace pelikor::knihovna {

namespace {

std::vector<int> AllPositions() {
  std::vector<int> all(kSlotCount);
  for (int p = 0; p < kSlotCount; ++p) all[static_cast<std::size_t>(p)] = p;
  return all;
}

}  // namespace

LibraryWindow::LibraryWindow(const QString& port, LinkOptions link, QWidget* parent)
    : QMainWindow(parent),
      ui_(std::make_unique<Ui::LibraryWindow>()),
      model_(&undo_),
      link_(std::make_unique<WorkerThread>(link)),
      recovery_file_(DefaultRecoveryFile()) {
  ui_->setupUi(this);

  ui_->table->SetSlotModel(&model_);
  ui_->table->setItemDelegate(new FieldDelegate([this](const QString& r) { ShowError(r); }, ui_->table));
  QHeaderView* header = ui_->table->horizontalHeader();
  header->setSectionResizeMode(SlotTableModel::kPosition, QHeaderView::ResizeToContents);
  header->setSectionResizeMode(SlotTableModel::kDescription, QHeaderView::Interactive);
  header->setSectionResizeMode(SlotTableModel::kData, QHeaderView::Stretch);
  // Fixed, wide enough for the longest state: Data keeps its place as states change.
  header->setSectionResizeMode(SlotTableModel::kState, QHeaderView::Fixed);
  int state_width = header->fontMetrics().horizontalAdvance(UiText(text::kColumnState));
  for (const auto state : {text::kStateNotRead, text::kStateRead, text::kStateChanged, text::kStateWriting,
                           text::kStateWritten, text::kStateFailed})
    state_width = std::max(state_width, ui_->table->fontMetrics().horizontalAdvance(UiText(state)));
  header->resizeSection(SlotTableModel::kState, state_width + 4 * style()->pixelMetric(QStyle::PM_HeaderMargin) + 8);
  header->setSectionResizeMode(SlotTableModel::kMeaning, QHeaderView::Interactive);
  header->resizeSection(SlotTableModel::kDescription, fontMetrics().horizontalAdvance(QString(18, QChar('W'))));
  header->resizeSection(SlotTableModel::kMeaning, fontMetrics().horizontalAdvance(QString(22, QChar('x'))));
  ui_->table->verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 8);
  ui_->table->SetCurrentSlot(0, SlotTableModel::kDescription);
  connect(&model_, &SlotTableModel::EntryRefused, this, &LibraryWindow::ShowError);
  // A refusal said before is over once an entry is taken.
  connect(&model_, &SlotTableModel::EntryTaken, this, [this] {
    if (message_is_error_) ShowInfo({});
  });
  connect(ui_->table, &SlotTableView::EntryPending, this, &LibraryWindow::ShowError);
  connect(ui_->table, &SlotTableView::EditRefused, this, [this] {
    if (transferring()) ShowError(UiText(text::kNoEditDuringTransfer));
  });
  connect(ui_->table, &SlotTableView::MoveRequested, this, &LibraryWindow::MoveSlots);
  connect(ui_->table->selectionModel(), &QItemSelectionModel::selectionChanged, this,
          [this] { UpdateActions(); });

  countdown_.setInterval(250);
  connect(&countdown_, &QTimer::timeout, this, &LibraryWindow::ShowProgress);

  SetUpActions();
  SetUpMidi();
  SetUpCollection();
  SetUpDocument();
  SetUpBrowsing();
  RestoreSettings();
  SetUpPorts(!port.isEmpty());
  if (!port.isEmpty()) ui_->portEdit->setText(port);
  ConnectWorker();
  ShowState();
  UpdateActions();
}

LibraryWindow::~LibraryWindow() {
  stop_.request_stop();
  midi_capture_.reset();  // stops the wait and lets its thread end
  midi_sender_.reset();
  link_.reset();  // waits for the worker, which ends the session
  // The table outlives the members (it goes with the base class): nothing it
  // or the undo stack says on the way out may reach them.
  disconnect(&undo_, nullptr, this, nullptr);
  if (QItemSelectionModel* selection = ui_->table->selectionModel()) disconnect(selection, nullptr, this, nullptr);
  ui_->table->setModel(nullptr);
}

void LibraryWindow::SetUpActions() {
  QStyle* s = style();
  ui_->actionConnect->setIcon(s->standardIcon(QStyle::SP_DialogApplyButton));
  ui_->actionDisconnect->setIcon(s->standardIcon(QStyle::SP_DialogCloseButton));
  ui_->actionReadAll->setIcon(s->standardIcon(QStyle::SP_BrowserReload));
  ui_->actionWrite->setIcon(s->standardIcon(QStyle::SP_ArrowRight));
  ui_->actionStop->setIcon(s->standardIcon(QStyle::SP_BrowserStop));
  ui_->actionOpen->setIcon(s->standardIcon(QStyle::SP_DialogOpenButton));
  ui_->actionSave->setIcon(s->standardIcon(QStyle::SP_DialogSaveButton));
  ui_->actionUndo->setIcon(s->standardIcon(QStyle::SP_ArrowBack));
  ui_->actionRedo->setIcon(s->standardIcon(QStyle::SP_ArrowForward));
  // The keypad's Enter writes as well as the main one.
  ui_->actionWrite->setShortcuts({QKeySequence(Qt::CTRL | Qt::Key_Return), QKeySequence(Qt::CTRL | Qt::Key_Enter)});

  connect(ui_->actionConnect, &QAction::triggered, this, &LibraryWindow::ConnectDevice);
  connect(ui_->actionDisconnect, &QAction::triggered, this, &LibraryWindow::DisconnectDevice);
  connect(ui_->actionReadAll, &QAction::triggered, this, [this] { ReadSlots(AllPositions()); });
  connect(ui_->actionReadSelected, &QAction::triggered, this, [this] { ReadSlots(ui_->table->SelectedRows()); });
  connect(ui_->actionWrite, &QAction::triggered, this, &LibraryWindow::WriteChanges);
  connect(ui_->actionUndoLastWrite, &QAction::triggered, this, &LibraryWindow::LoadLastUndo);
  connect(ui_->actionStop, &QAction::triggered, this, &LibraryWindow::StopRunning);
  connect(ui_->actionOpen, &QAction::triggered, this, &LibraryWindow::OpenWithDialog);
  connect(ui_->actionSave, &QAction::triggered, this, &LibraryWindow::Save);
  connect(ui_->actionSaveAs, &QAction::triggered, this, &LibraryWindow::SaveWithDialog);
  connect(ui_->actionCompare, &QAction::triggered, this, &LibraryWindow::CompareWithDialog);
  connect(ui_->actionClearComparison, &QAction::triggered, this, [this] {
    model_.ClearComparison();
    UpdateActions();
  });
  connect(ui_->actionQuit, &QAction::triggered, this, &QWidget::close);
  // Each says its step, so that what an earlier action said does not stay.
  connect(ui_->actionUndo, &QAction::triggered, this, [this] {
    if (!undo_.canUndo()) return;
    const QString step = undo_.undoText();
    undo_.undo();
    ShowInfo(UiText(text::kUndone, step));
  });
  connect(ui_->actionRedo, &QAction::triggered, this, [this] {
    if (!undo_.canRedo()) return;
    const QString step = undo_.redoText();
    undo_.redo();
    ShowInfo(UiText(text::kRedone, step));
  });
  connect(ui_->actionCopy, &QAction::triggered, this, &LibraryWindow::CopySlots);
  connect(ui_->actionPaste, &QAction::triggered, this, &LibraryWindow::PasteSlots);
  connect(ui_->actionClear, &QAction::triggered, this, &LibraryWindow::ClearSelectedSlots);
  // Dragging a row, from the keyboard.
  connect(ui_->actionMoveUp, &QAction::triggered, this, [this] {
    const auto rows = ui_->table->SelectedRows();
    if (!rows.empty() && rows.front() > 0) MoveSlots(rows, rows.front() - 1);
  });
  connect(ui_->actionMoveDown, &QAction::triggered, this, [this] {
    const auto rows = ui_->table->SelectedRows();
    if (!rows.empty()) MoveSlots(rows, rows.front() + 1);
  });

  // The menu names the step; the toolbar keeps its short caption.
  const QString undo_text = ui_->actionUndo->text();
  const QString redo_text = ui_->actionRedo->text();
  ui_->actionUndo->setIconText(ui_->actionUndo->iconText());
  ui_->actionRedo->setIconText(ui_->actionRedo->iconText());
  connect(&undo_, &QUndoStack::undoTextChanged, this, [this, undo_text](const QString& t) {
    ui_->actionUndo->setText(t.isEmpty() ? undo_text : undo_text + ": " + t);
    ui_->actionUndo->setToolTip(ui_->actionUndo->text().remove('&'));
  });
  connect(&undo_, &QUndoStack::redoTextChanged, this, [this, redo_text](const QString& t) {
    ui_->actionRedo->setText(t.isEmpty() ? redo_text : redo_text + ": " + t);
    ui_->actionRedo->setToolTip(ui_->actionRedo->text().remove('&'));
  });
  connect(&undo_, &QUndoStack::indexChanged, this, [this] { UpdateActions(); });

  connect(ui_->connectButton, &QPushButton::clicked, ui_->actionConnect, &QAction::trigger);
  connect(ui_->disconnectButton, &QPushButton::clicked, ui_->actionDisconnect, &QAction::trigger);
  connect(ui_->stopButton, &QPushButton::clicked, ui_->actionStop, &QAction::trigger);
}

void LibraryWindow::ConnectWorker() {
  TransferWorker* w = link_->worker();
  connect(w, &TransferWorker::Connected, this, &LibraryWindow::OnConnected);
  connect(w, &TransferWorker::ConnectFailed, this, &LibraryWindow::OnConnectFailed);
  connect(w, &TransferWorker::Disconnected, this, &LibraryWindow::OnDisconnected);
  connect(w, &TransferWorker::SlotStarted, this, &LibraryWindow::OnSlotStarted);
  connect(w, &TransferWorker::SlotRead, &model_, &SlotTableModel::PutRead);
  connect(w, &TransferWorker::SlotWritten, this, &LibraryWindow::OnSlotWritten);
  connect(w, &TransferWorker::SlotFailed, this, &LibraryWindow::OnSlotFailed);
  connect(w, &TransferWorker::Finished, this, &LibraryWindow::OnFinished);
}

void LibraryWindow::UpdateActions() {
  const bool idle = activity_ == Activity::kIdle;
  const bool moving = transferring();
  const bool has_selection = !ui_->table->SelectedRows().empty();
  // A capture and a transfer do not run at once: each would change the
  // table under the other, and Escape stops whichever runs.
  const bool waiting = capturing();
  ui_->actionConnect->setEnabled(idle && !connected_);
  ui_->actionDisconnect->setEnabled(idle && connected_);
  ui_->actionReadAll->setEnabled(idle && connected_ && !waiting);
  ui_->actionReadSelected->setEnabled(idle && connected_ && has_selection && !waiting);
  ui_->actionWrite->setEnabled(idle && connected_ && !waiting);
  ui_->actionUndoLastWrite->setEnabled(idle && connected_ && !waiting);
  ui_->actionStop->setEnabled((moving && !stopping_) || waiting);
  ui_->portEdit->setEnabled(idle && !connected_);
  ui_->reconnectButton->setEnabled(idle && !connected_);
  ui_->connectButton->setEnabled(ui_->actionConnect->isEnabled());
  ui_->disconnectButton->setEnabled(ui_->actionDisconnect->isEnabled());
  ui_->stopButton->setEnabled(ui_->actionStop->isEnabled());

  ui_->actionUndo->setEnabled(!moving && undo_.canUndo());
  ui_->actionRedo->setEnabled(!moving && undo_.canRedo());
  ui_->actionCopy->setEnabled(has_selection);
  ui_->actionPaste->setEnabled(!moving);
  ui_->actionClear->setEnabled(!moving && has_selection);
  ui_->actionMoveUp->setEnabled(!moving && has_selection);
  ui_->actionMoveDown->setEnabled(!moving && has_selection);
  ui_->actionOpen->setEnabled(!moving);
  ui_->actionClearComparison->setEnabled(model_.comparing());
  ui_->actionMidiSend->setEnabled(has_selection || CollectionHasSelection());
  ui_->actionMidiCapture->setEnabled(has_selection && !moving && !waiting);
  model_.SetEditable(!moving);
  ui_->table->setDragEnabled(!moving);
}

void LibraryWindow::SetActivity(Activity a) {
  activity_ = a;
  ShowState();
  UpdateActions();
  if (a == Activity::kIdle) emit Idle();
}

QString LibraryWindow::statusMessage() const { return ui_->messageLabel->text(); }

void LibraryWindow::ShowInfo(const QString& text) {
  ui_->messageLabel->setText(text);
  message_is_error_ = false;
  ColourMessage();
}

void LibraryWindow::ShowError(const QString& text) {
  if (text.isEmpty()) return;
  ui_->messageLabel->setText(text);
  message_is_error_ = true;
  ColourMessage();
}

void LibraryWindow::ColourMessage() {
  const QColor error = MarkColoursOn(palette().color(QPalette::Window)).failed;
  ui_->messageLabel->setStyleSheet(message_is_error_ ? QStringLiteral("color: ") + error.name() + QLatin1Char(';') : QString());
}

void LibraryWindow::changeEvent(QEvent* event) {
  if (event->type() == QEvent::PaletteChange) ColourMessage();
  QMainWindow::changeEvent(event);
}

void LibraryWindow::ShowState() {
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

void LibraryWindow::closeEvent(QCloseEvent* event) {
  if (!close_agreed_) {
    if (closing_) {  // already waiting for the transfer to stop
      event->ignore();
      return;
    }
    const auto ask = [this](std::string_view question) {
      return QMessageBox::question(this, windowTitle(), UiText(question), QMessageBox::Yes | QMessageBox::No,
                                   QMessageBox::No) == QMessageBox::Yes;
    };
    if (!AskBeforeClose()) {
      event->ignore();
      return;
    }
    if (transferring()) {
      if (!ask(text::kCloseDuringTransfer)) {
        event->ignore();
        return;
      }
      closing_ = true;
      StopTransfer();
      event->ignore();
      return;
    }
  }
  close_agreed_ = false;
  closing_ = false;
  SaveWindowSettings();
  if (connected_) {
    connected_ = false;
    link_->Post([](TransferWorker& w) { w.Disconnect(); });
  }
  event->accept();
}


}  // namespace pelikor::knihovna
