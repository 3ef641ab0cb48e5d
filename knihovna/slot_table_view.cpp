#include "knihovna/slot_table_view.h"

#include <QDropEvent>
#include <QMimeData>
#include <QHeaderView>
#include <QItemSelectionModel>

#include <algorithm>

namespace pelikor::knihovna {

SlotTableView::SlotTableView(QWidget* parent) : QTableView(parent) {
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

std::vector<int> SlotTableView::SelectedRows() const {
  std::vector<int> rows;
  if (!selectionModel()) return rows;
  for (const QModelIndex& i : selectionModel()->selectedRows()) rows.push_back(i.row());
  std::sort(rows.begin(), rows.end());
  return rows;
}

void SlotTableView::SelectRowRange(int first, int count) {
  if (!model() || count <= 0) return;
  const QModelIndex top = model()->index(first, 0);
  const QModelIndex bottom = model()->index(first + count - 1, model()->columnCount() - 1);
  selectionModel()->select(QItemSelection(top, bottom), QItemSelectionModel::ClearAndSelect);
  selectionModel()->setCurrentIndex(top, QItemSelectionModel::NoUpdate);
}

void SlotTableView::dropEvent(QDropEvent* event) {
  stopAutoScroll();
  setState(NoState);
  viewport()->update();
  if (!model()) {
    event->ignore();
    return;
  }
  const QModelIndex at = indexAt(event->position().toPoint());
  const int target = at.isValid() ? at.row() : model()->rowCount() - 1;
  if (event->source() != this) {
    const auto messages = event->mimeData() ? MessagesFrom(*event->mimeData()) : std::vector<DraggedMessage>{};
    if (messages.empty() || !(model()->flags(model()->index(target, 0)) & Qt::ItemIsDropEnabled)) {
      event->ignore();
      return;
    }
    event->setDropAction(Qt::CopyAction);
    event->accept();
    emit MessagesDropped(target, messages);
    return;
  }
  const std::vector<int> sources = SelectedRows();
  // Told as a copy, so that the drag's source removes nothing: the move is
  // the model's own edit.
  event->setDropAction(Qt::CopyAction);
  event->accept();
  if (!sources.empty()) emit MoveRequested(sources, target);
}

}  // namespace pelikor::knihovna
