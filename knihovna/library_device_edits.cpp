// The device beside the table: its column, shown while some cell differs
// from it, and putting cells back as it holds them (one undoable step, each
// value through the entry gate as a slot's held contents).

#include <QStringList>

#include "knihovna/bank_texts.h"
#include "knihovna/display_text.h"
#include "knihovna/library_texts.h"
#include "knihovna/library_window.h"
#include "ui_library_window.h"
#include "wording/entry_text.h"

namespace pelikor::knihovna {

void LibraryWindow::ShowDeviceColumn() {
  bool any = false;
  for (int p = 0; p < kSlotCount && !any; ++p) any = Changed(model_.row(p));
  if (ui_->table->isColumnHidden(SlotTableModel::kDevice) == !any) return;
  ui_->table->setColumnHidden(SlotTableModel::kDevice, !any);
}

void LibraryWindow::RevertToDevice() {
  if (transferring()) return;
  const std::vector<int> selected = ui_->table->SelectedRows();
  if (selected.empty()) {
    ShowError(UiText(text::kNothingSelected));
    return;
  }
  // One row and its Popis or Data current: that cell alone.
  const int column = ui_->table->currentIndex().column();
  const bool one_cell = selected.size() == 1 && ui_->table->CurrentPosition() == selected.front() &&
                        (column == SlotTableModel::kDescription || column == SlotTableModel::kData);
  const bool description = !one_cell || column == SlotTableModel::kDescription;
  const bool message = !one_cell || column == SlotTableModel::kData;
  DeviceRevert revert = pelikor::RevertToDevice(model_.rows(), selected, description, message);

  QStringList unknown;
  for (const int p : revert.unknown) unknown << QString::number(p);
  if (!revert.refused.empty()) {
    const EntryRefusal& r = revert.refused.front();
    ShowError(UiText(text::kRevertRefused, r.position, QString::fromStdString(wording::EntryRefusalText(r))));
  } else if (revert.changes.empty()) {
    if (!unknown.isEmpty())
      ShowError(UiText(text::kRevertUnknown, unknown.join(QStringLiteral(", "))));
    else
      ShowInfo(UiText(text::kRevertNothing));
  }
  if (revert.changes.empty()) return;

  const int count = static_cast<int>(revert.changes.size());
  const QString step = one_cell ? UiText(text::kRevertCell,
                                         UiText(description ? text::kRevertDescription : text::kRevertData),
                                         selected.front())
                                : UiText(text::kRevertSlots);
  model_.Push(step, std::move(revert.changes));
  if (!revert.refused.empty()) return;  // said above
  const QString done = UiText(text::kReverted, count);
  if (unknown.isEmpty())
    ShowInfo(done);
  else
    ShowError(done + ' ' + UiText(text::kRevertUnknown, unknown.join(QStringLiteral(", "))));
}

}  // namespace pelikor::knihovna
