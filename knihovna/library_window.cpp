#include "knihovna/library_window.h"

#include <QCloseEvent>
#include <QFontDatabase>
#include <QHeaderView>
#include <QLineEdit>
#include <QMessageBox>
#include <QStyle>
#include <QTimer>
#include <QWindow>

#include <algorithm>

#include "core/version.h"
#include "knihovna/display_text.h"
#include "knihovna/field_editing.h"
#include "knihovna/library_texts.h"
#include "knihovna/message_meaning.h"
#include "ui_library_window.h"

namespace pelikor::knihovna {

LibraryWindow::LibraryWindow(const QString& port, LinkOptions link, QWidget* parent)
    : QMainWindow(parent),
      ui_(std::make_unique<Ui::LibraryWindow>()),
      model_(&undo_),
      transfers_(std::make_unique<TransferController>(*ui_, model_, status_, this, link)),
      ports_(std::make_unique<PortController>(*ui_, status_, *transfers_)),
      midi_(std::make_unique<MidiController>(*ui_, model_, status_, this, *transfers_)),
      collection_(std::make_unique<CollectionController>(*ui_, model_, undo_, status_, this, *transfers_, *midi_)),
      document_(std::make_unique<DocumentController>(*ui_, model_, undo_, status_, this, *transfers_)) {
  ui_->setupUi(this);
  status_.SetLabel(ui_->messageLabel);

  ui_->table->SetSlotModel(&model_);
  ui_->table->setItemDelegate(new FieldDelegate([this](const QString& r) { ShowError(r); }, ui_->table));
  QHeaderView* header = ui_->table->horizontalHeader();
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
  header->resizeSection(SlotTableModel::kMeaning, MeaningColumnWidth());
  // Measured from its rows once the other columns have their widths: each
  // resize before would measure it again.
  header->setSectionResizeMode(SlotTableModel::kPosition, QHeaderView::ResizeToContents);
  KeepDataWhole();
  header->setSectionResizeMode(SlotTableModel::kDevice, QHeaderView::Interactive);
  header->resizeSection(SlotTableModel::kDevice, fontMetrics().horizontalAdvance(QString(14, QChar('x'))));
  ui_->table->verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 8);
  ui_->table->SetCurrentSlot(0, SlotTableModel::kDescription);
  connect(&model_, &SlotTableModel::EntryRefused, this, &LibraryWindow::ShowError);
  // A refusal said before is over once an entry is taken.
  connect(&model_, &SlotTableModel::EntryTaken, this, [this] {
    if (status_.isError()) ShowInfo({});
  });
  connect(ui_->table, &SlotTableView::EntryPending, this, &LibraryWindow::ShowError);
  connect(ui_->table, &SlotTableView::EditRefused, this, [this] {
    if (transferring()) ShowError(UiText(text::kNoEditDuringTransfer));
  });
  connect(ui_->table, &SlotTableView::MoveRequested, this, &LibraryWindow::MoveSlots);
  connect(ui_->table, &SlotTableView::CopyRequested, this, &LibraryWindow::CopySlotsTo);
  // Escape puts a refusal away, once nothing runs that it would stop.
  connect(ui_->table, &SlotTableView::Dismissed, this, [this] {
    if (status_.isError() && !busy() && !capturing()) ShowInfo({});
  });
  connect(&model_, &QAbstractItemModel::dataChanged, this, &LibraryWindow::ShowDeviceColumn);
  ShowDeviceColumn();
  connect(ui_->table->selectionModel(), &QItemSelectionModel::selectionChanged, this,
          [this] { UpdateActions(); });

  // The controllers say what changed; the window enables the actions.
  connect(transfers_.get(), &TransferController::StateChanged, this, &LibraryWindow::UpdateActions);
  connect(midi_.get(), &MidiController::StateChanged, this, &LibraryWindow::UpdateActions);
  connect(collection_.get(), &CollectionController::StateChanged, this, &LibraryWindow::UpdateActions);
  connect(document_.get(), &DocumentController::StateChanged, this, &LibraryWindow::UpdateActions);
  connect(transfers_.get(), &TransferController::Idle, this, &LibraryWindow::Idle);
  connect(transfers_.get(), &TransferController::CloseNow, this, [this] {
    close_agreed_ = true;
    close();
  });
  transfers_->SetCapturing([this] { return midi_->capturing(); });
  transfers_->SetClosesAfter([this](bool was_writing, bool whole) { return ClosesAfterTransfer(was_writing, whole); });
  connect(ports_.get(), &PortController::PortRemembered, this, &LibraryWindow::SaveWindowSettings);
  // Ctrl+M with the Sbírka panel in focus sends the panel's messages.
  midi_->SetSendElsewhere([this] {
    if (!collection_->HasFocus()) return false;
    collection_->SendCollectionMessages();
    return true;
  });
  connect(collection_.get(), &CollectionController::SetApplied, this, &LibraryWindow::SetApplied);
  document_->SetCapturing([this] { return midi_->capturing(); });
  document_->SetDialogFolders([this](std::string_view dialog) { return DialogFolder(dialog); },
                              [this](std::string_view dialog, const QString& file) { RememberDialogFolder(dialog, file); });

  SetUpActions();
  transfers_->SetUp();
  midi_->SetUp();
  collection_->SetUp();
  document_->SetUp();
  SetUpBrowsing();
  SetUpFirstSteps();
  RestoreSettings();
  ports_->SetUp();
  if (!port.isEmpty()) ui_->portEdit->setText(port);
  UpdateActions();
  port_given_ = !port.isEmpty();
}

void LibraryWindow::showEvent(QShowEvent* event) {
  QMainWindow::showEvent(event);
  // The window first: what is listed or opened comes once it is on the
  // screen, each on a thread of its own.
  if (!listings_started_ && windowHandle()) windowHandle()->installEventFilter(this);
}

bool LibraryWindow::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::Expose && watched == windowHandle() && windowHandle()->isExposed() &&
      !listings_started_) {
    listings_started_ = true;
    windowHandle()->removeEventFilter(this);
    // After this expose has been painted.
    QTimer::singleShot(0, this, &LibraryWindow::StartListings);
  }
  return QMainWindow::eventFilter(watched, event);
}

void LibraryWindow::StartListings() {
  // A clear button's icon is what first loads the icon theme (its index and
  // folders, a few ms): the edits get theirs once the window is painted,
  // where they are empty anyway and would not show it.
  for (QLineEdit* edit : findChildren<QLineEdit*>())
    if (edit->property("clearButtonLater").toBool()) edit->setClearButtonEnabled(true);
  ports_->StartListing(port_given_);
  collection_->OpenStartCollection();
  midi_->StartListing();
}

LibraryWindow::~LibraryWindow() {
  transfers_->RequestStop();
  document_.reset();
  collection_.reset();
  midi_.reset();  // stops a capture's wait and a batch, and lets their threads end
  ports_.reset();
  transfers_.reset();  // waits for the worker, which ends the session
  // The table outlives the members (it goes with the base class): nothing it
  // or the undo stack says on the way out may reach them.
  disconnect(&undo_, nullptr, this, nullptr);
  if (QItemSelectionModel* selection = ui_->table->selectionModel()) disconnect(selection, nullptr, this, nullptr);
  ui_->table->setModel(nullptr);
}

int LibraryWindow::MeaningColumnWidth() const {
  // The longest of the meanings met most: a universal message with its device.
  const Message gm_on{0xF0, 0x7E, 0x01, 0x09, 0x01, 0xF7};
  const int margins = 2 * (style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, ui_->table) + 1) + 8;
  return ui_->table->fontMetrics().horizontalAdvance(MeaningText(gm_on)) + margins;
}

void LibraryWindow::KeepDataWhole() {
  // Data takes what the other columns leave; the Sbírka panel beside must
  // not take so much that the common messages (a GS reset is 11 bytes) are cut.
  constexpr int kWholeBytes = 11;
  const QFontMetrics fixed(QFontDatabase::systemFont(QFontDatabase::FixedFont));
  const int margins = 2 * (style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, ui_->table) + 1) + 8;
  int width = fixed.horizontalAdvance(QString(kWholeBytes * 3 - 1, QChar('0'))) + margins;
  const QHeaderView* header = ui_->table->horizontalHeader();
  for (int c = 0; c < header->count(); ++c)
    if (c != SlotTableModel::kData) width += header->sectionSize(c);
  width += style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, ui_->table) + 2 * ui_->table->frameWidth();
  ui_->table->setMinimumWidth(width);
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

  connect(ui_->actionStop, &QAction::triggered, this, &LibraryWindow::StopRunning);
  connect(ui_->actionAbout, &QAction::triggered, this, &LibraryWindow::ShowAbout);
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
  connect(ui_->actionRevertToDevice, &QAction::triggered, this, &LibraryWindow::RevertToDevice);
  // Dragging a row, from the keyboard.
  connect(ui_->actionMoveUp, &QAction::triggered, this, [this] {
    const auto rows = ui_->table->SelectedRows();
    if (!rows.empty() && rows.front() > 0) MoveSlots(rows, rows.front() - 1);
  });
  connect(ui_->actionMoveDown, &QAction::triggered, this, [this] {
    const auto rows = ui_->table->SelectedRows();
    if (!rows.empty()) MoveSlots(rows, rows.front() + 1);
  });
  connect(ui_->actionSwap, &QAction::triggered, this, &LibraryWindow::SwapSelectedSlots);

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

void LibraryWindow::UpdateActions() {
  const bool idle = !busy();
  const bool moving = transferring();
  const bool stopping = transfers_->stopping();
  const bool online = connected();
  const bool has_selection = !ui_->table->SelectedRows().empty();
  // A capture and a transfer do not run at once: each would change the
  // table under the other, and Escape stops whichever runs.
  const bool waiting = capturing();
  ui_->actionConnect->setEnabled(idle && !online);
  ui_->actionDisconnect->setEnabled(idle && online);
  ui_->actionReadAll->setEnabled(idle && online && !waiting);
  ui_->actionReadSelected->setEnabled(idle && online && has_selection && !waiting);
  ui_->actionReadBank->setEnabled(idle && online && !waiting);
  ui_->actionWrite->setEnabled(idle && online && !waiting);
  ui_->actionWriteBank->setEnabled(idle && online && !waiting);
  ui_->actionUndoLastWrite->setEnabled(idle && online && !waiting);
  ui_->actionStop->setEnabled((moving && !stopping) || waiting);
  ui_->portEdit->setEnabled(idle && !online);
  ui_->reconnectButton->setEnabled(idle && !online);
  ui_->connectButton->setEnabled(ui_->actionConnect->isEnabled());
  ui_->disconnectButton->setEnabled(ui_->actionDisconnect->isEnabled());
  ui_->stopButton->setEnabled(ui_->actionStop->isEnabled());

  ui_->actionUndo->setEnabled(!moving && undo_.canUndo());
  ui_->actionRedo->setEnabled(!moving && undo_.canRedo());
  ui_->actionCopy->setEnabled(has_selection);
  ui_->actionPaste->setEnabled(!moving);
  ui_->actionClear->setEnabled(!moving && has_selection);
  ui_->actionRevertToDevice->setEnabled(!moving && has_selection);
  ui_->actionMoveUp->setEnabled(!moving && has_selection);
  ui_->actionMoveDown->setEnabled(!moving && has_selection);
  ui_->actionSwap->setEnabled(!moving && has_selection);
  ui_->actionOpen->setEnabled(!moving);
  ui_->actionClearComparison->setEnabled(model_.comparing());
  ui_->actionMidiSend->setEnabled(has_selection || collection_->HasSelection());
  ui_->actionMidiCapture->setEnabled(has_selection && !moving && !waiting);
  model_.SetEditable(!moving);
  ui_->table->setDragEnabled(!moving);
}

void LibraryWindow::changeEvent(QEvent* event) {
  if (event->type() == QEvent::PaletteChange) status_.Recolour();
  QMainWindow::changeEvent(event);
}

void LibraryWindow::StopRunning() {
  if (capturing())
    midi_->StopCapture();
  else
    transfers_->StopTransfer();
}

bool LibraryWindow::ClosesAfterTransfer(bool was_writing, bool whole) {
  if (closing_) return true;
  return document_->ClosesAfterWrite(was_writing, whole);
}

void LibraryWindow::QuitBySignal() {
  if (!document_->recoveryFile().isEmpty()) (void)document_->SaveRecovery();
  transfers_->RequestStop();
}

void LibraryWindow::ShowAbout() {
  QMessageBox::about(this, UiText(text::kAboutTitle),
                     UiText(text::kAbout, std::string(kVersion), std::string(QT_VERSION_STR), std::string(qVersion())));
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
    if (!document_->AskBeforeClose()) {
      event->ignore();
      return;
    }
    if (transferring()) {
      if (!ask(text::kCloseDuringTransfer)) {
        event->ignore();
        return;
      }
      closing_ = true;
      transfers_->StopTransfer();
      event->ignore();
      return;
    }
  }
  close_agreed_ = false;
  closing_ = false;
  SaveWindowSettings();
  transfers_->ReleaseLink();
  event->accept();
}

}  // namespace pelikor::knihovna
