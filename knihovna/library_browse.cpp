// Going through the bank: the filter box above the table, and sending each
// slot's message to MIDI as the selection reaches it.

#include <QItemSelectionModel>
#include <QLineEdit>

#include "knihovna/library_window.h"
#include "ui_library_window.h"

namespace pelikor::knihovna {

void LibraryWindow::SetUpBrowsing() {
  connect(ui_->filterEdit, &QLineEdit::textChanged, this, [this](const QString& t) {
    ui_->table->SetFilterText(t);
    // The current slot stays in view when the filter lets it through.
    if (ui_->table->currentIndex().isValid()) ui_->table->scrollTo(ui_->table->currentIndex());
  });
  connect(ui_->actionFilter, &QAction::triggered, this, [this] {
    ui_->filterEdit->setFocus(Qt::ShortcutFocusReason);
    ui_->filterEdit->selectAll();
  });
  // Send on select is MIDI's (midi_controller.h).
  connect(ui_->actionSendOnSelect, &QAction::toggled, midi_.get(), &MidiController::SetSendOnSelect);
  connect(ui_->table->selectionModel(), &QItemSelectionModel::selectionChanged, midi_.get(),
          &MidiController::SendOnSelect);
}

}  // namespace pelikor::knihovna
