/*
 * Turns drops and key presses on the list into signals; the handlers here change no collection
 * data themselves. LocalFiles decides for drag enter, move and drop alike whether a drag is files
 * from outside, so the three agree. Delete takes two steps: event() claims the key from shortcuts,
 * then keyPressEvent() emits the request.
 */
#include "knihovna/collection_view.h"

#include <QDropEvent>
#include <QMimeData>
#include <QUrl>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QMimeData>

#include <algorithm>

namespace pelikor::knihovna {

CollectionView::CollectionView(QWidget* parent) : QTableView(parent) {
  setSelectionBehavior(SelectRows);
  setSelectionMode(ExtendedSelection);
  setDragEnabled(true);
  setAcceptDrops(true);
  setDragDropMode(DragDrop);
  setDefaultDropAction(Qt::CopyAction);
  // A drop has no target row here, so a line between rows would promise a position that
  // SlotsDropped does not carry.
  setDropIndicatorShown(false);
  setEditTriggers(DoubleClicked | EditKeyPressed);
  setWordWrap(false);
  verticalHeader()->setVisible(false);
  horizontalHeader()->setStretchLastSection(true);
}

std::vector<int> CollectionView::SelectedRows() const {
  std::vector<int> rows;
  if (!selectionModel()) return rows;
  for (const QModelIndex& i : selectionModel()->selectedRows()) rows.push_back(i.row());
  // Qt does not promise row order: rows 5 and then 2 picked with Ctrl must still come back as 2,
  // 5.
  std::sort(rows.begin(), rows.end());
  return rows;
}

namespace {

// The local files a drag from outside carries; empty when it carries anything else.
QStringList LocalFiles(const QDropEvent* event) {
  QStringList files;
  const QMimeData* data = event->mimeData();
  // source() is set when the drag began in this application, so such a drag is never taken for
  // files.
  if (!data || !data->hasUrls() || event->source()) return {};
  for (const QUrl& url : data->urls()) {
    // One remote address refuses the whole drag: two local files and a web link give an empty
    // list, not two files.
    if (!url.isLocalFile()) return {};
    files << url.toLocalFile();
  }
  return files;
}

}  // namespace

void CollectionView::dragEnterEvent(QDragEnterEvent* event) {
  if (!LocalFiles(event).isEmpty()) {
    event->acceptProposedAction();
    return;
  }
  QTableView::dragEnterEvent(event);
}

// QTableView's own handler would refuse a file drag again on each move, so accepting it on entry
// is not enough.
void CollectionView::dragMoveEvent(QDragMoveEvent* event) {
  if (!LocalFiles(event).isEmpty()) {
    event->acceptProposedAction();
    return;
  }
  QTableView::dragMoveEvent(event);
}

void CollectionView::dropEvent(QDropEvent* event) {
  // The base dropEvent is not called, so its clean-up is done here, ahead of every return;
  // otherwise the view would stay in its dragging state.
  stopAutoScroll();
  setState(NoState);
  viewport()->update();
  // Files are the collection's: taken here, so the window behind does not open them into the table.
  if (const QStringList files = LocalFiles(event); !files.isEmpty()) {
    event->acceptProposedAction();
    emit FilesDropped(files);
    return;
  }
  const std::vector<DraggedSlot> dragged = event->mimeData() ? TableSlotsFrom(*event->mimeData()) : std::vector<DraggedSlot>{};
  // Row and column -1 with no parent ask the model about the drop as a whole, not about a place in
  // it.
  if (dragged.empty() || !model() || !model()->canDropMimeData(event->mimeData(), Qt::CopyAction, -1, -1, {})) {
    event->ignore();
    return;
  }
  // A copy, whatever the table offered: a move would have it clear the rows.
  event->setDropAction(Qt::CopyAction);
  // Not acceptProposedAction(), which would put the proposed action back in place of the copy.
  event->accept();
  emit SlotsDropped(dragged);
}

namespace {
bool IsDelete(const QKeyEvent* key) { return key->key() == Qt::Key_Delete && key->modifiers() == Qt::NoModifier; }
}  // namespace

bool CollectionView::event(QEvent* event) {
  // Qt offers a key this way before matching shortcuts; accepting it makes it arrive as an
  // ordinary key press. During editing Delete is left to the cell's editor.
  if (event->type() == QEvent::ShortcutOverride && state() != EditingState &&
      IsDelete(static_cast<QKeyEvent*>(event))) {
    event->accept();
    return true;
  }
  return QTableView::event(event);
}

void CollectionView::focusInEvent(QFocusEvent* event) {
  QTableView::focusInEvent(event);
  const bool by_keys = event->reason() == Qt::TabFocusReason || event->reason() == Qt::BacktabFocusReason;
  // Focus by mouse is left out because the click makes its own selection.
  if (!by_keys || !model() || !selectionModel() || selectionModel()->hasSelection()) return;
  QModelIndex current = currentIndex();
  if (!current.isValid()) current = model()->index(0, 0);
  // Still invalid when the model has no rows.
  if (!current.isValid()) return;
  // Rows is needed because SelectedRows() counts only rows selected across all columns.
  selectionModel()->setCurrentIndex(current, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
}

void CollectionView::keyPressEvent(QKeyEvent* event) {
  if (IsDelete(event) && state() != EditingState) {
    emit DeleteRequested();
    event->accept();
    return;
  }
  const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
  // Ctrl+Return has a modifier and so passes on to QTableView.
  if (enter && event->modifiers() == Qt::NoModifier && state() != EditingState) {
    emit PutRequested();
    event->accept();
    return;
  }
  QTableView::keyPressEvent(event);
}

}  // namespace pelikor::knihovna
