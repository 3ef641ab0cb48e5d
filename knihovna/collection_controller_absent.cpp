// The window's collection where the build has none (a Windows build, which
// has no SQLite here): the File and Sbírka menus say so, and nothing else changes.

#include <QMenu>

#include "knihovna/collection_controller.h"
#include "knihovna/collection_texts.h"
#include "knihovna/display_text.h"
#include "ui_library_window.h"

namespace pelikor::knihovna {

// An empty path: there is no file to open or to remember.
QString DefaultCollectionFile() { return {}; }

// One disabled action stands in both menus as a notice. No panel is made, so collection_ stays
// null and panel() must not be called in this build.
void CollectionController::SetUp() {
  auto* absent = new QAction(UiText(text::kCollAbsent), this);
  absent->setEnabled(false);
  ui_->menuFile->insertAction(ui_->actionQuit, absent);
  ui_->menuFile->insertSeparator(ui_->actionQuit);
  ui_->menuCollection->addAction(absent);
}

void CollectionController::OpenCollectionFile(const QString&) { ShowError(UiText(text::kCollAbsent)); }
// The private dialog and set helpers are empty: nothing is connected to them here, and the public
// set methods below answer without them.
void CollectionController::ChooseCollectionFile() {}
void CollectionController::DropMessages(int, const std::vector<DraggedMessage>&) {}
void CollectionController::SaveSetWithDialog() {}
// False, as for any save that was not queued.
bool CollectionController::SaveAsSet(const QString&) {
  ShowError(UiText(text::kCollAbsent));
  return false;
}
void CollectionController::ChooseSet(void (CollectionController::*)(const QString&)) {}
void CollectionController::WithSet(const QString&, std::function<void(const collection::SlotSet&)>) {}
// SetApplied is not emitted here nor by the comparison, since nothing reached the table.
void CollectionController::OpenSet(const QString&) { ShowError(UiText(text::kCollAbsent)); }
void CollectionController::CompareWithSet(const QString&) { ShowError(UiText(text::kCollAbsent)); }
bool CollectionController::HasFocus() const { return false; }
bool CollectionController::HasSelection() const { return false; }
void CollectionController::SendCollectionMessages() {}

}  // namespace pelikor::knihovna
