// The window as a document: its title names the file and marks changes,
// closing with changes asks what to do with them, recent files are kept,
// files dropped onto it open, and Nápověda → O programu says what it is.

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QMenu>
#include <QMessageBox>
#include <QMimeData>
#include <QPushButton>
#include <QSettings>
#include <QUrl>

#include "backup/backup_file.h"
#include "core/version.h"
#include "knihovna/display_text.h"
#include "knihovna/library_texts.h"
#include "knihovna/library_window.h"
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

void LibraryWindow::SetUpDocument() {
  setAcceptDrops(true);
  // The table takes drops of its own rows; files dropped on it are the window's.
  ui_->table->viewport()->installEventFilter(this);
  connect(ui_->menuRecent, &QMenu::aboutToShow, this, &LibraryWindow::FillRecentMenu);
  connect(ui_->actionOpenSyxAt, &QAction::triggered, this, &LibraryWindow::OpenSyxAtWithDialog);
  connect(ui_->actionAbout, &QAction::triggered, this, &LibraryWindow::ShowAbout);
  connect(&undo_, &QUndoStack::indexChanged, this, &LibraryWindow::ShowTitle);
  // A write changes what is unwritten without a step on the stack.
  connect(&model_, &QAbstractItemModel::dataChanged, this, &LibraryWindow::ShowTitle);
  FillRecentMenu();
  ShowTitle();
}

bool LibraryWindow::modified() const {
  // With a file open the window is its document; without one, the device's.
  return file_.isEmpty() ? HasUnwrittenChanges() : !undo_.isClean();
}

void LibraryWindow::ShowTitle() {
  const QString title = file_.isEmpty() ? UiText(text::kTitle) + QStringLiteral("[*]")
                                        : UiText(text::kTitleWithFile, QFileInfo(file_).fileName());
  if (windowTitle() != title) setWindowTitle(title);
  setWindowModified(modified());
}

QStringList LibraryWindow::RecentFiles() const {
  return QSettings().value(kRecentKey).toStringList();
}

void LibraryWindow::RememberFile(const QString& path) {
  const QString full = QFileInfo(path).absoluteFilePath();
  QStringList files = RecentFiles();
  files.removeAll(full);
  files.prepend(full);
  while (files.size() > kRecentCount) files.removeLast();
  QSettings().setValue(kRecentKey, files);
}

void LibraryWindow::FillRecentMenu() {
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

void LibraryWindow::ShowAbout() {
  QMessageBox::about(this, UiText(text::kAboutTitle),
                     UiText(text::kAbout, std::string(kVersion), std::string(QT_VERSION_STR), std::string(qVersion())));
}

bool LibraryWindow::AskBeforeClose(bool offer_write) {
  const bool unwritten = HasUnwrittenChanges();
  const bool unsaved = !file_.isEmpty() && !undo_.isClean();
  if (!unwritten && !unsaved) return true;
  const QString question = unwritten && unsaved ? UiText(text::kCloseQuestion)
                           : unsaved            ? UiText(text::kCloseUnsaved, QFileInfo(file_).fileName())
                                                : UiText(text::kCloseUnwritten);
  QMessageBox box(QMessageBox::Warning, windowTitle(), question, QMessageBox::NoButton, this);
  QPushButton* save = box.addButton(UiText(text::kCloseSave), QMessageBox::AcceptRole);
  QPushButton* write = nullptr;
  if (offer_write && unwritten && connected_ && !busy() && !capturing())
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
    WriteChanges();
    if (activity_ != Activity::kWriting) close_after_write_ = false;
    return false;
  }
  return false;
}

void LibraryWindow::dragEnterEvent(QDragEnterEvent* event) {
  if (!DroppedFiles(event->mimeData()).isEmpty() && !transferring())
    event->acceptProposedAction();
  else
    QMainWindow::dragEnterEvent(event);
}

void LibraryWindow::dropEvent(QDropEvent* event) {
  const QStringList files = DroppedFiles(event->mimeData());
  if (files.isEmpty()) {
    ShowError(UiText(text::kDropOnlyBackups));
    return;
  }
  event->acceptProposedAction();
  // One file is the table's content: the first one dropped.
  OpenFile(files.front());
}

bool LibraryWindow::eventFilter(QObject* watched, QEvent* event) {
  if (watched == ui_->table->viewport()) {
    const auto type = event->type();
    if (type == QEvent::DragEnter || type == QEvent::DragMove || type == QEvent::Drop) {
      auto* drop = static_cast<QDropEvent*>(event);
      if (drop->mimeData()->hasUrls() && drop->source() == nullptr) {
        if (type == QEvent::Drop)
          dropEvent(drop);
        else if (!DroppedFiles(drop->mimeData()).isEmpty() && !transferring())
          drop->acceptProposedAction();
        else
          drop->ignore();
        return true;
      }
    }
  }
  return QMainWindow::eventFilter(watched, event);
}

}  // namespace pelikor::knihovna
