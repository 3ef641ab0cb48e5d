// The window's collection where the build has none (a Windows build, which
// has no SQLite here): the File menu says so, and nothing else changes.

#include <QMenu>

#include "knihovna/collection_texts.h"
#include "knihovna/display_text.h"
#include "knihovna/library_window.h"
#include "ui_library_window.h"

namespace pelikor::knihovna {

// There is no collection to open, so there is no path to offer either.
QString DefaultCollectionFile() { return {}; }

// A disabled entry before Quit carries the explanation; no panel is made and no signal connected.
void LibraryWindow::SetUpCollection() {
  auto* absent = new QAction(UiText(text::kCollAbsent), this);
  absent->setEnabled(false);
  ui_->menuFile->insertAction(ui_->actionQuit, absent);
  ui_->menuFile->insertSeparator(ui_->actionQuit);
}

// Requests that name a file or a set are answered with the explanation, while the dialog and drag
// entry points below do nothing.
void LibraryWindow::OpenCollectionFile(const QString&) { ShowError(UiText(text::kCollAbsent)); }
void LibraryWindow::ChooseCollectionFile() {}
void LibraryWindow::DropMessages(int, const std::vector<DraggedMessage>&) {}
void LibraryWindow::SaveSetWithDialog() {}
// False as in the full version when a save was not started, with the reason shown.
bool LibraryWindow::SaveAsSet(const QString&) {
  ShowError(UiText(text::kCollAbsent));
  return false;
}
void LibraryWindow::ChooseSet(void (LibraryWindow::*)(const QString&)) {}
void LibraryWindow::WithSet(const QString&, std::function<void(const collection::SlotSet&)>) {}
void LibraryWindow::OpenSet(const QString&) { ShowError(UiText(text::kCollAbsent)); }
void LibraryWindow::CompareWithSet(const QString&) { ShowError(UiText(text::kCollAbsent)); }
// Without a panel there is neither focus nor selection, so code asking these two takes its path
// for the table.
bool LibraryWindow::CollectionHasFocus() const { return false; }
bool LibraryWindow::CollectionHasSelection() const { return false; }
void LibraryWindow::SendCollectionMessages() {}

}  // namespace pelikor::knihovna
