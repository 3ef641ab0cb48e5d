// The window as the document controller's document: its title names the
// file and marks changes, closing with changes asks what to do with them,
// recent files are kept, and files dropped onto it open.

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QMenu>
#include <QMessageBox>
#include <QMimeData>
#include <QPushButton>
#include <QSettings>
#include <QUrl>

#include <utility>

#include "backup/backup_file.h"
#include "knihovna/display_text.h"
#include "knihovna/library_texts.h"
#include "knihovna/document_controller.h"
#include "knihovna/slot_table_model.h"
#include "knihovna/transfer_controller.h"
#include "ui_library_window.h"

namespace pelikor::knihovna {

namespace {

constexpr int kRecentCount = 8;
const char kRecentKey[] = "files/recent";

bool IsBackupName(const QString& path) {
  return backup::FormatOf(path.toStdString()) != backup::BackupFormat::kUnknown;
}

// The local backup files a drag carries; empty when it carries anything else.
QStringList DroppedFiles(const QMimeData* data) {
  QStringList files;
  if (!data || !data->hasUrls()) return files;
  for (const QUrl& url : data->urls()) {
    if (!url.isLocalFile() || !IsBackupName(url.toLocalFile())) return {};
    files << url.toLocalFile();
  }
  return files;
}

}  // namespace

void DocumentController::SetUp() {
  window_->setAcceptDrops(true);
  window_->installEventFilter(this);
  // The table takes drops of its own rows; files dropped on it are the window's.
  ui_->table->viewport()->installEventFilter(this);
  connect(ui_->actionUndoLastWrite, &QAction::triggered, this, &DocumentController::LoadLastUndo);
  connect(ui_->actionOpen, &QAction::triggered, this, &DocumentController::OpenWithDialog);
  connect(ui_->actionSave, &QAction::triggered, this, &DocumentController::Save);
  connect(ui_->actionSaveAs, &QAction::triggered, this, &DocumentController::SaveWithDialog);
  connect(ui_->actionCompare, &QAction::triggered, this, &DocumentController::CompareWithDialog);
  connect(ui_->menuRecent, &QMenu::aboutToShow, this, &DocumentController::FillRecentMenu);
  connect(ui_->actionOpenSyxAt, &QAction::triggered, this, &DocumentController::OpenSyxAtWithDialog);
  connect(&undo_, &QUndoStack::indexChanged, this, &DocumentController::ShowTitle);
  // A write changes what is unwritten without a step on the stack.
  connect(&model_, &QAbstractItemModel::dataChanged, this, &DocumentController::ShowTitle);
  FillRecentMenu();
  ShowTitle();
}

bool DocumentController::modified() const {
  // With a file open the window is its document; without one, the device's.
  return file_.isEmpty() ? HasUnwrittenChanges() : !undo_.isClean();
}

void DocumentController::ShowTitle() {
  const QString title = file_.isEmpty() ? UiText(text::kTitle) + QStringLiteral("[*]")
                                        : UiText(text::kTitleWithFile, QFileInfo(file_).fileName());
  if (window_->windowTitle() != title) window_->setWindowTitle(title);
  window_->setWindowModified(modified());
}

QStringList DocumentController::RecentFiles() const {
  return QSettings().value(kRecentKey).toStringList();
}

void DocumentController::RememberFile(const QString& path) {
  const QString full = QFileInfo(path).absoluteFilePath();
  QStringList files = RecentFiles();
  files.removeAll(full);
  files.prepend(full);
  while (files.size() > kRecentCount) files.removeLast();
  QSettings().setValue(kRecentKey, files);
}

void DocumentController::FillRecentMenu() {
  QMenu* menu = ui_->menuRecent;
  menu->clear();
  const QStringList files = RecentFiles();
  if (files.isEmpty()) {
    menu->addAction(UiText(text::kRecentNone))->setEnabled(false);
    return;
  }
  int n = 0;
  for (const QString& path : files) {
    const QString name = QFileInfo(path).fileName().replace('&', QStringLiteral("&&"));
    QAction* a = menu->addAction(QStringLiteral("&%1 %2").arg(++n).arg(name));
    a->setToolTip(path);
    a->setStatusTip(path);
    connect(a, &QAction::triggered, this, [this, path] {
      if (!QFileInfo::exists(path)) {
        QStringList kept = RecentFiles();
        kept.removeAll(path);
        QSettings().setValue(kRecentKey, kept);
        ShowError(UiText(text::kRecentGone, path));
        return;
      }
      OpenFile(path);
    });
  }
  menu->setToolTipsVisible(true);
}

bool DocumentController::HasUnwrittenChanges() const {
  for (const SlotRow& r : model_.rows())
    if (Changed(r)) return true;
  return false;
}

bool DocumentController::AskBeforeClose(bool offer_write) {
  const bool unwritten = HasUnwrittenChanges();
  const bool unsaved = !file_.isEmpty() && !undo_.isClean();
  if (!unwritten && !unsaved) return true;
  const QString question = unwritten && unsaved ? UiText(text::kCloseQuestion)
                           : unsaved            ? UiText(text::kCloseUnsaved, QFileInfo(file_).fileName())
                                                : UiText(text::kCloseUnwritten);
  QMessageBox box(QMessageBox::Warning, window_->windowTitle(), question, QMessageBox::NoButton, window_);
  QPushButton* save = box.addButton(UiText(text::kCloseSave), QMessageBox::AcceptRole);
  QPushButton* write = nullptr;
  if (offer_write && unwritten && transfers_.connected() && !transfers_.busy() && !capturing())
    write = box.addButton(UiText(text::kCloseWrite), QMessageBox::AcceptRole);
  QPushButton* discard = box.addButton(UiText(text::kCloseDiscard), QMessageBox::DestructiveRole);
  QPushButton* cancel = box.addButton(UiText(text::kCloseCancel), QMessageBox::RejectRole);
  box.setDefaultButton(save);
  box.setEscapeButton(cancel);
  box.exec();
  const QAbstractButton* chosen = box.clickedButton();
  if (chosen == discard) return true;
  if (chosen == save) {
    Save();
    // Saved means the file holds the table now; what the device does not
    // hold yet stays in the file.
    return !file_.isEmpty() && undo_.isClean();
  }
  if (write && chosen == write) {
    // Closed once the write has ended without errors (OnFinished).
    close_after_write_ = true;
    transfers_.WriteChanges();
    if (transfers_.activity() != TransferController::Activity::kWriting) close_after_write_ = false;
    return false;
  }
  return false;
}

bool DocumentController::ClosesAfterWrite(bool was_writing, bool whole) {
  if (!std::exchange(close_after_write_, false) || !was_writing) return false;
  if (whole && !HasUnwrittenChanges()) return true;
  ShowError(status_.text() + ' ' + UiText(text::kCloseWriteFailed));
  return false;
}

bool DocumentController::eventFilter(QObject* watched, QEvent* event) {
  const bool on_table = watched == ui_->table->viewport();
  if (watched != window_ && !on_table) return WindowController::eventFilter(watched, event);
  const auto type = event->type();
  if (type != QEvent::DragEnter && type != QEvent::Drop && !(on_table && type == QEvent::DragMove))
    return WindowController::eventFilter(watched, event);
  auto* drop = static_cast<QDropEvent*>(event);
  // The table's own rows moved by a drag are the table's.
  if (on_table && (!drop->mimeData()->hasUrls() || drop->source() != nullptr)) return false;
  if (type == QEvent::Drop) {
    const QStringList files = DroppedFiles(drop->mimeData());
    if (files.isEmpty()) {
      ShowError(UiText(text::kDropOnlyBackups));
      return true;
    }
    drop->acceptProposedAction();
    // One file is the table's content: the first one dropped.
    OpenFile(files.front());
    return true;
  }
  if (!DroppedFiles(drop->mimeData()).isEmpty() && !transfers_.transferring()) {
    drop->acceptProposedAction();
    return true;
  }
  if (on_table) {
    drop->ignore();
    return true;
  }
  return false;  // the window's own handling: ignored
}

}  // namespace pelikor::knihovna
