/*
 * Shows the slots through two proxies, one adding bank headers and one hiding rows, and turns view
 * rows back into slot positions before they leave the view. SourceIndex() and ViewIndex() are the
 * two directions of that mapping. A bank header spans its row, folds its bank and stands for the
 * bank's slots when selected. Drops are only announced by signals, with positions, and the edit is
 * left to the receiver. SetSlotModel() has to come first: until then there are no rows, and
 * lookups give invalid indexes.
 */
#include "knihovna/slot_table_view.h"

#include <QDropEvent>
#include <QMimeData>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QStyle>
#include <QPainter>
#include <QToolTip>

#include <algorithm>

#include "knihovna/bank_rows.h"
#include "knihovna/field_editing.h"
#include "knihovna/slot_filter.h"
#include "slots/slot_address.h"

namespace pelikor::knihovna {

SlotTableView::SlotTableView(QWidget* parent)
    : QTableView(parent), banks_(new BankRows(this)), filter_(new SlotFilter(this)) {
  setSelectionBehavior(SelectRows);
  setSelectionMode(ExtendedSelection);
  setDragEnabled(true);
  setAcceptDrops(true);
  setDragDropMode(DragDrop);
  setDefaultDropAction(Qt::MoveAction);
  // In overwrite mode the drop indicator marks a row, not a gap between two, which fits
  // dropEvent(): it aims at the row under the pointer.
  setDragDropOverwriteMode(true);
  setDropIndicatorShown(true);
  verticalHeader()->setVisible(false);
}

void SlotTableView::SetSlotModel(QAbstractItemModel* source) {
  banks_->setSourceModel(source);
  filter_->setSourceModel(banks_);
  setModel(source ? filter_ : nullptr);
  if (!source) return;
  // filter_ stays the same object when another source is set, so without UniqueConnection a second
  // call would have the spans rebuilt twice for each change.
  for (const auto signal : {&QAbstractItemModel::rowsInserted, &QAbstractItemModel::rowsRemoved})
    connect(filter_, signal, this, &SlotTableView::SpanBankHeaders, Qt::UniqueConnection);
  connect(filter_, &QAbstractItemModel::layoutChanged, this, &SlotTableView::SpanBankHeaders, Qt::UniqueConnection);
  connect(filter_, &QAbstractItemModel::modelReset, this, &SlotTableView::SpanBankHeaders, Qt::UniqueConnection);
  // The selection model comes with setModel(), so it can be connected only after that call.
  connect(selectionModel(), &QItemSelectionModel::selectionChanged, this,
          [this](const QItemSelection& selected) { SelectHeadersBanks(selected); });
  SpanBankHeaders();
}

void SlotTableView::SetFilterText(const QString& text) { filter_->SetText(text); }

QString SlotTableView::filterText() const { return filter_->text(); }

// Takes an index of the filter, of the bank rows or of the source itself, and goes down only the
// layers that lie below it.
QModelIndex SlotTableView::SourceIndex(const QModelIndex& view_index) const {
  if (!view_index.isValid()) return {};
  const QModelIndex bank_index = view_index.model() == filter_ ? filter_->mapToSource(view_index) : view_index;
  return bank_index.model() == banks_ ? banks_->mapToSource(bank_index) : bank_index;
}

// Invalid for a slot the filter text hides or whose bank is collapsed, so callers test the result
// before using it.
QModelIndex SlotTableView::ViewIndex(int position, int column) const {
  if (!banks_->sourceModel()) return {};
  return filter_->mapFromSource(banks_->mapFromSource(banks_->sourceModel()->index(position, column)));
}

int SlotTableView::HeaderBank(const QModelIndex& view_index) const {
  return view_index.isValid() ? BankRows::BankOfHeader(view_index) : -1;
}

int SlotTableView::BankOf(const QModelIndex& view_index) const {
  if (const int bank = HeaderBank(view_index); bank >= 0) return bank;
  const int position = PositionOf(view_index);
  return position < 0 ? -1 : position / kSlotsPerBank;
}

// A bank none of whose slots matches the filter text has no header in the view, and the index is
// invalid.
QModelIndex SlotTableView::BankHeaderIndex(int bank) const {
  if (!banks_->sourceModel()) return {};
  return filter_->mapFromSource(banks_->index(BankRows::HeaderRow(bank), 0));
}

// The filter looks at the collapsed flag only while judging rows, so it must be told to judge them
// again, and only after the flag is set.
void SlotTableView::SetBankCollapsed(int bank, bool collapsed) {
  if (bankCollapsed(bank) == collapsed) return;
  banks_->SetCollapsed(bank, collapsed);
  filter_->Refresh();
}

bool SlotTableView::bankCollapsed(int bank) const { return banks_->collapsed(bank); }

// Filtering and collapsing move headers to other view rows, so the spans are cleared and set anew
// from the rows now shown.
void SlotTableView::SpanBankHeaders() {
  if (!model()) return;
  clearSpans();
  const int columns = model()->columnCount();
  for (int r = 0; r < model()->rowCount(); ++r)
    if (HeaderBank(model()->index(r, 0)) >= 0) setSpan(r, 0, 1, columns);
}

// Gets only what was newly selected, so deselecting a header does not deselect its slots. A
// selected row brings an index for each column, of which column 0 stands for the row. Hidden slots
// are passed over, as a selection can hold only rows of the view.
void SlotTableView::SelectHeadersBanks(const QItemSelection& selected) {
  QItemSelection banks;
  for (const QModelIndex& i : selected.indexes()) {
    if (i.column() != 0) continue;
    const int bank = HeaderBank(i);
    if (bank < 0) continue;
    for (int p = bank * kSlotsPerBank; p < (bank + 1) * kSlotsPerBank; ++p)
      if (const QModelIndex left = ViewIndex(p, 0); left.isValid())
        banks.select(left, left.siblingAtColumn(model()->columnCount() - 1));
  }
  // Selecting slot rows brings no header: this ends with them.
  if (!banks.isEmpty()) selectionModel()->select(banks, QItemSelectionModel::Select);
}

int SlotTableView::PositionOf(const QModelIndex& view_index) const {
  const QModelIndex source = SourceIndex(view_index);
  return source.isValid() ? source.row() : -1;
}

void SlotTableView::SetCurrentSlot(int position, int column) {
  const QModelIndex i = ViewIndex(position, column);
  if (i.isValid()) setCurrentIndex(i);
}

// Positions in ascending order, each once, even when a header is selected together with its own
// slots. A header brings the slots that match the filter text, also while its bank is collapsed,
// so a collapsed bank can be dragged as a whole.
std::vector<int> SlotTableView::SelectedRows() const {
  std::vector<int> rows;
  if (!selectionModel()) return rows;
  for (const QModelIndex& i : selectionModel()->selectedRows()) {
    if (const int bank = HeaderBank(i); bank >= 0) {
      // k counts rows under the header from 1, positions count from 0, hence the - 1: with 8 slots
      // to a bank, k = 1 in bank 2 is position 16.
      for (int k = 1; k <= kSlotsPerBank; ++k)
        if (filter_->Matches(BankRows::HeaderRow(bank) + k)) rows.push_back(bank * kSlotsPerBank + k - 1);
    } else if (const int p = PositionOf(i); p >= 0) {
      rows.push_back(p);
    }
  }
  std::sort(rows.begin(), rows.end());
  rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
  return rows;
}

// In contrast to SelectedRows(), the slots of a collapsed bank are left out, as only rows present
// in the view are walked.
std::vector<int> SlotTableView::ShownSlots() const {
  std::vector<int> shown;
  for (int r = 0; model() && r < model()->rowCount(); ++r)
    if (const int p = PositionOf(model()->index(r, 0)); p >= 0) shown.push_back(p);
  return shown;
}

// Hidden slots in the range are skipped, and the first one shown becomes current. When none is
// shown, the old selection is still cleared.
void SlotTableView::SelectRowRange(int first, int count) {
  if (!model() || count <= 0) return;
  QItemSelection selection;
  QModelIndex top;
  for (int p = first; p < first + count; ++p) {
    const QModelIndex left = ViewIndex(p, 0);
    if (!left.isValid()) continue;
    if (!top.isValid()) top = left;
    selection.select(left, left.siblingAtColumn(model()->columnCount() - 1));
  }
  selectionModel()->select(selection, QItemSelectionModel::ClearAndSelect);
  // NoUpdate moves the current cell without touching the selection just made.
  if (top.isValid()) selectionModel()->setCurrentIndex(top, QItemSelectionModel::NoUpdate);
}

// Empty means that nothing holds the user back: no editor is open, its text is acceptable, or its
// validator is not a FieldValidator and so has no reason to give.
QString SlotTableView::PendingEntryReason() const {
  if (!editing()) return {};
  const auto* edit = qobject_cast<const QLineEdit*>(indexWidget(currentIndex()));
  if (!edit || edit->hasAcceptableInput()) return {};
  const auto* v = qobject_cast<const FieldValidator*>(edit->validator());
  return v ? v->PendingReason(edit->text()) : QString();
}

void SlotTableView::FocusEditor() {
  if (QWidget* edit = indexWidget(currentIndex())) edit->setFocus();
}

bool SlotTableView::edit(const QModelIndex& index, EditTrigger trigger, QEvent* event) {
  // Asked before the base call, which may itself open an editor and so change state(). A trigger
  // that would not open an editor here is no refusal.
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
    event->accept();
    return;
  }
  QTableView::mousePressEvent(event);
}

// The bank keys come first, so that Space or Return on a header folds it and does not reach the
// table. Escape in an open editor takes another way, through closeEditor().
void SlotTableView::keyPressEvent(QKeyEvent* event) {
  if (BankKey(event)) return;
  if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier && !editing()) emit Dismissed();
  QTableView::keyPressEvent(event);
}

void SlotTableView::closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint) {
  QTableView::closeEditor(editor, hint);
  // Qt's item delegates pass this hint when Escape ends an editor; a committed entry closes with
  // another one.
  if (hint == QAbstractItemDelegate::RevertModelCache) emit Dismissed();
}

bool SlotTableView::viewportEvent(QEvent* event) {
  if (event->type() != QEvent::ToolTip) return QTableView::viewportEvent(event);
  const auto* help = static_cast<QHelpEvent*>(event);
  const QModelIndex at = indexAt(help->pos());
  if (!at.isValid() || at.data(Qt::ToolTipRole).isValid()) return QTableView::viewportEvent(event);
  const QString shown = at.data(Qt::DisplayRole).toString();
  const QVariant font = at.data(Qt::FontRole);
  const QFontMetrics metrics(font.isValid() ? font.value<QFont>() : this->font());
  // The item delegate's own margins, on both sides.
  const int margins = 2 * (style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, this) + 1);
  // With a focus margin of 2 the margins come to 2 * (2 + 1) = 6, so a text 95 wide in a cell of
  // 100 counts as cut off, since 101 is more than 100.
  if (shown.isEmpty() || metrics.horizontalAdvance(shown) + margins <= visualRect(at).width())
    return QTableView::viewportEvent(event);
  QToolTip::showText(help->globalPos(), shown, viewport(), visualRect(at));
  return true;
}

void SlotTableView::SetHint(const QString& hint) {
  if (hint == hint_) return;
  hint_ = hint;
  viewport()->update();
}

// The hint lies over the cells, so they are painted first. Its box is wider than the text by a
// line height on each side and taller by half of one above and below.
void SlotTableView::paintEvent(QPaintEvent* event) {
  QTableView::paintEvent(event);
  if (hint_.isEmpty()) return;
  QPainter painter(viewport());
  const QFontMetrics metrics(font());
  const int margin = metrics.height();
  QRect box = metrics.boundingRect(viewport()->rect(), Qt::AlignCenter, hint_).adjusted(-margin, -margin / 2, margin, margin / 2);
  box.moveCenter(viewport()->rect().center());
  // The tooltip's colours: they stand out on a light palette and a dark one alike.
  painter.setPen(palette().color(QPalette::Mid));
  painter.setBrush(palette().color(QPalette::ToolTipBase));
  painter.drawRoundedRect(box, 6, 6);
  painter.setPen(palette().color(QPalette::ToolTipText));
  painter.drawText(box, Qt::AlignCenter, hint_);
}

// A double click on a header ends here and is not passed on as a request to edit.
void SlotTableView::mouseDoubleClickEvent(QMouseEvent* event) {
  if (const int bank = HeaderBank(indexAt(event->position().toPoint())); bank >= 0) {
    SetBankCollapsed(bank, !bankCollapsed(bank));
    event->accept();
    return;
  }
  QTableView::mouseDoubleClickEvent(event);
}

// True means the key is used up. Left and Right set a fixed state, so repeating them changes
// nothing, while the other keys toggle it. With a modifier held, the table gets the key.
bool SlotTableView::BankKey(QKeyEvent* event) {
  const int bank = HeaderBank(currentIndex());
  if (bank < 0 || event->modifiers() != Qt::NoModifier || editing()) return false;
  switch (event->key()) {
    case Qt::Key_Left: SetBankCollapsed(bank, true); break;
    case Qt::Key_Right: SetBankCollapsed(bank, false); break;
    case Qt::Key_Space:
    case Qt::Key_Return:
    case Qt::Key_Enter: SetBankCollapsed(bank, !bankCollapsed(bank)); break;
    default: return false;
  }
  // The header stays current, whatever rows came or went under it.
  setCurrentIndex(BankHeaderIndex(bank));
  event->accept();
  return true;
}

void SlotTableView::dropEvent(QDropEvent* event) {
  // The base class's dropEvent() is not called, so the end of the drag is tidied up here:
  // scrolling, state and the drawn drop indicator.
  stopAutoScroll();
  setState(NoState);
  viewport()->update();
  if (!model()) {
    event->ignore();
    return;
  }
  const QModelIndex at = indexAt(event->position().toPoint());
  const QAbstractItemModel* slots_model = banks_->sourceModel();
  const int header = HeaderBank(at);
  // A drop on a header aims at the first slot of its bank, a drop on a slot at that slot, and one
  // on the empty space at the last slot.
  const int target = header >= 0 ? header * kSlotsPerBank : at.isValid() ? PositionOf(at) : slots_model->rowCount() - 1;
  if (event->source() != this) {
    const auto messages = event->mimeData() ? MessagesFrom(*event->mimeData()) : std::vector<DraggedMessage>{};
    // Messages from outside are refused while the slot model has dropping switched off, as
    // SetEditable(false) does.
    if (messages.empty() || !(slots_model->flags(slots_model->index(target, 0)) & Qt::ItemIsDropEnabled)) {
      event->ignore();
      return;
    }
    event->setDropAction(Qt::CopyAction);
    event->accept();
    emit MessagesDropped(target, messages);
    return;
  }
  // A drag within the table is taken from the selection, not from the dragged data, so header rows
  // count for their banks here too.
  const std::vector<int> sources = SelectedRows();
  // Told as a copy, so that the drag's source removes nothing: the move is
  // the model's own edit.
  event->setDropAction(Qt::CopyAction);
  event->accept();
  if (sources.empty()) return;
  if (event->modifiers() & Qt::ControlModifier)
    emit CopyRequested(sources, target);
  else
    emit MoveRequested(sources, target);
}

}  // namespace pelikor::knihovna
