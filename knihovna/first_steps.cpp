// The hint an empty table gives a newcomer: what to do first, with the keys
// the actions have.

#include <algorithm>

#include "knihovna/display_text.h"
#include "knihovna/library_texts.h"
#include "knihovna/library_window.h"
#include "ui_library_window.h"

namespace pelikor::knihovna {

namespace {
QString Keys(const QAction* action) { return action->shortcut().toString(QKeySequence::NativeText); }
}  // namespace

void LibraryWindow::SetUpFirstSteps() {
  connect(&model_, &QAbstractItemModel::dataChanged, this, &LibraryWindow::UpdateFirstSteps);
  connect(&model_, &QAbstractItemModel::modelReset, this, &LibraryWindow::UpdateFirstSteps);
  UpdateFirstSteps();
}

void LibraryWindow::UpdateFirstSteps() {
  // Empty: nothing known of any slot, neither read nor opened nor typed.
  const bool empty = std::none_of(model_.rows().begin(), model_.rows().end(), [](const SlotRow& row) {
    const SlotCells shown = Shown(row);
    return shown.description || shown.message;
  });
  ui_->table->SetHint(empty ? UiText(text::kFirstSteps, Keys(ui_->actionConnect), Keys(ui_->actionReadAll),
                                     Keys(ui_->actionOpen))
                            : QString());
}

}  // namespace pelikor::knihovna
