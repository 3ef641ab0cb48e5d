/*
 * Puts a filter between the slot model and the table, and translates between view rows and slot
 * positions at every crossing. Selection, current cell and drops are therefore expressed in
 * positions that hold whatever is filtered out. The view changes no slot itself: a drop is only
 * reported as a request, and refused or unfinished edits are reported by signals.
 */
#include "knihovna/slot_table_view.h"

#include <QDropEvent>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QMouseEvent>

#include <algorithm>

#include "knihovna/field_editing.h"
#include "knihovna/slot_filter.h"

namespace pelikor::knihovna {

// The filter is a child of the view and is deleted with it.
SlotTableView::SlotTableView(QWidget* parent) : QTableView(parent), filter_(new SlotFilter(this)) {
  setSelectionBehavior(SelectRows);
  setSelectionMode(ExtendedSelection);
  setDragEnabled(true);
  setAcceptDrops(true);
  setDragDropMode(DragDrop);
  setDefaultDropAction(Qt::MoveAction);
  setDragDropOverwriteMode(true);
  setDropIndicatorShown(true);
  verticalHeader()->setVisible(false);
}

void SlotTableView::SetSlotModel(QAbstractItemModel* source) {
  filter_->setSourceModel(source);
  // Without a source the view has no model at all, not an empty filter; several methods test
  // model() for this.
  setModel(source ? filter_ : nullptr);
}

void SlotTableView::SetFilterText(const QString& text) { filter_->SetText(text); }

QString SlotTableView::filterText() const { return filter_->text(); }

QModelIndex SlotTableView::SourceIndex(const QModelIndex& view_index) const {
  if (!view_index.isValid()) return {};
  // mapToSource() accepts only the filter's own indexes; any other is taken to be a source index
  // already.
  return view_index.model() == filter_ ? filter_->mapToSource(view_index) : view_index;
}

QModelIndex SlotTableView::ViewIndex(int position, int column) const {
  if (!filter_->sourceModel()) return {};
  return filter_->mapFromSource(filter_->sourceModel()->index(position, column));
}

int SlotTableView::PositionOf(const QModelIndex& view_index) const {
  const QModelIndex source = SourceIndex(view_index);
  return source.isValid() ? source.row() : -1;
}

void SlotTableView::SetCurrentSlot(int position, int column) {
  const QModelIndex i = ViewIndex(position, column);
  if (i.isValid()) setCurrentIndex(i);
}

std::vector<int> SlotTableView::SelectedRows() const {
  std::vector<int> rows;
  if (!selectionModel()) return rows;
  for (const QModelIndex& i : selectionModel()->selectedRows()) rows.push_back(PositionOf(i));
  // The selection model lists rows in no promised order.
  std::sort(rows.begin(), rows.end());
  return rows;
}

void SlotTableView::SelectRowRange(int first, int count) {
  if (!model() || count <= 0) return;
  QItemSelection selection;
  QModelIndex top;
  for (int p = first; p < first + count; ++p) {
    const QModelIndex left = ViewIndex(p, 0);
    // Hidden positions are skipped: first 3 and count 4 with 4 hidden selects 3, 5 and 6. If none
    // is shown, the selection is cleared and the current cell stays.
    if (!left.isValid()) continue;
    if (!top.isValid()) top = left;
    selection.select(left, left.siblingAtColumn(model()->columnCount() - 1));
  }
  selectionModel()->select(selection, QItemSelectionModel::ClearAndSelect);
  // NoUpdate keeps the selection just made, which a plain change of current cell would replace.
  if (top.isValid()) selectionModel()->setCurrentIndex(top, QItemSelectionModel::NoUpdate);
}

QString SlotTableView::PendingEntryReason() const {
  if (!editing()) return {};
  // For the cell being edited, indexWidget() returns its open editor.
  const auto* edit = qobject_cast<const QLineEdit*>(indexWidget(currentIndex()));
  if (!edit || edit->hasAcceptableInput()) return {};
  const auto* v = qobject_cast<const FieldValidator*>(edit->validator());
  return v ? v->PendingReason(edit->text()) : QString();
}

void SlotTableView::FocusEditor() {
  if (QWidget* edit = indexWidget(currentIndex())) edit->setFocus();
}

bool SlotTableView::edit(const QModelIndex& index, EditTrigger trigger, QEvent* event) {
  // Read before the base call, which may itself open an editor and so change state().
  const bool asked = (trigger & editTriggers()) != 0 && index.isValid() && state() != EditingState;
  const bool done = QTableView::edit(index, trigger, event);
  if (asked && !done && !(index.flags() & Qt::ItemIsEditable)) emit EditRefused();
  return done;
}

void SlotTableView::mousePressEvent(QMouseEvent* event) {
  // The click would move the current cell, which closes the editor and drops its text.
  if (const QString reason = PendingEntryReason(); !reason.isEmpty()) {
    emit EntryPending(reason);
    FocusEditor();
    // The base class never sees this click, so the current cell and the editor's text stay.
    event->accept();
    return;
  }
  QTableView::mousePressEvent(event);
}

void SlotTableView::dropEvent(QDropEvent* event) {
  // The base dropEvent() is not called, so its ending of the drag is done here, for ignored drops
  // too.
  stopAutoScroll();
  setState(NoState);
  viewport()->update();
  if (event->source() != this || !model()) {
    event->ignore();
    return;
  }
  const QModelIndex at = indexAt(event->position().toPoint());
  // A drop below the last row goes to the last slot, 63 of 64, even when the filter hides it.
  const int target = at.isValid() ? PositionOf(at) : filter_->sourceModel()->rowCount() - 1;
  const std::vector<int> sources = SelectedRows();
  // Told as a copy, so that the drag's source removes nothing: the move is
  // the model's own edit.
  event->setDropAction(Qt::CopyAction);
  event->accept();
  if (!sources.empty()) emit MoveRequested(sources, target);
}

}  // namespace pelikor::knihovna
