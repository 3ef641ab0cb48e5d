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
  connect(ui_->actionSendOnSelect, &QAction::toggled, this, [this](bool on) {
    send_on_select_slot_ = -1;
    if (on) SendOnSelect();
  });
  connect(ui_->table->selectionModel(), &QItemSelectionModel::selectionChanged, this, &LibraryWindow::SendOnSelect);
}

void LibraryWindow::SendOnSelect() {
  if (!ui_->actionSendOnSelect->isChecked()) return;
  const std::vector<int> selected = ui_->table->SelectedRows();
  // Auditioning goes slot by slot: a selection of several is not sent.
  if (selected.size() != 1 || selected.front() == send_on_select_slot_) return;
  send_on_select_slot_ = selected.front();
  SendToMidi();
}

}  // namespace pelikor::knihovna
