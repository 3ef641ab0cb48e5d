#pragma once
// The slot table: whole rows are selected, and a row dragged onto another
// asks for its slot to move there (the model itself never removes rows);
// messages of the collection dropped onto a row ask to be put there.
// The rows shown may be filtered (SlotFilter); every row this class takes or
// gives is a slot's position, whatever the filter hides. The slots stand in
// their banks, each under a header row across the table (BankRows): a click
// on a header selects its bank's slots shown, a double-click, Space, Enter or
// Left/Right collapses or expands the bank, and a drop onto it lands on the
// bank's first slot.

#include <QTableView>

#include <vector>

#include "knihovna/collection_mime.h"

namespace pelikor::knihovna {

class BankRows;
class SlotFilter;

class SlotTableView : public QTableView {
  Q_OBJECT

 public:
  explicit SlotTableView(QWidget* parent = nullptr);

  // Shows slots through a filter of the view's own; source is not owned.
  void SetSlotModel(QAbstractItemModel* source);
  void SetFilterText(const QString& text);
  [[nodiscard]] QString filterText() const;
  // The view's index of a slot's cell; invalid while the filter hides it.
  [[nodiscard]] QModelIndex ViewIndex(int position, int column) const;
  // The slot a view index stands for; -1 for none.
  [[nodiscard]] int PositionOf(const QModelIndex& view_index) const;
  // The current cell's slot; -1 for none.
  [[nodiscard]] int CurrentPosition() const { return PositionOf(currentIndex()); }
  // Makes the slot's cell current (and alone selected), if shown.
  void SetCurrentSlot(int position, int column);

  // The selected rows' positions, in order; a selected bank header stands
  // for its bank's slots that the filter text lets through (collapsed ones too).
  [[nodiscard]] std::vector<int> SelectedRows() const;
  // The positions shown, in order (the header rows left out).
  [[nodiscard]] std::vector<int> ShownSlots() const;
  // The bank of a header row or of a slot's row; -1 for none.
  [[nodiscard]] int BankOf(const QModelIndex& view_index) const;
  [[nodiscard]] int CurrentBank() const { return BankOf(currentIndex()); }
  // The view's index of a bank's header row; invalid while the filter hides it.
  [[nodiscard]] QModelIndex BankHeaderIndex(int bank) const;
  void SetBankCollapsed(int bank, bool collapsed);
  [[nodiscard]] bool bankCollapsed(int bank) const;
  // Selects the positions first .. first + count - 1 that are shown and
  // makes the first of them current.
  void SelectRowRange(int first, int count);
  // A cell's editor is open.
  [[nodiscard]] bool editing() const { return state() == EditingState; }
  // Why the open editor's text cannot be taken yet; empty when it can, or
  // when none is open.
  [[nodiscard]] QString PendingEntryReason() const;
  // Gives the open editor the focus back.
  void FocusEditor();
  // A few lines drawn over the middle of the rows (empty: none).
  void SetHint(const QString& hint);
  [[nodiscard]] const QString& hint() const { return hint_; }

 signals:
  void MoveRequested(const std::vector<int>& sources, int target);
  // Rows dragged with Ctrl held: copied there, the sources left as they are.
  void CopyRequested(const std::vector<int>& sources, int target);
  // Escape with no editor open, or an editor closed by Escape.
  void Dismissed();
  // Collection messages dropped onto the row target.
  void MessagesDropped(int target, const std::vector<DraggedMessage>& messages);
  // An edit was asked for (F2, double-click, typing) that the model does
  // not allow now.
  void EditRefused();
  // A click that would have closed an editor holding an unfinished entry.
  void EntryPending(const QString& reason);

 protected:
  void dropEvent(QDropEvent* event) override;
  bool edit(const QModelIndex& index, EditTrigger trigger, QEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint) override;
  // A cell whose text is cut short, and which has no tooltip of its own,
  // shows its whole text as one.
  bool viewportEvent(QEvent* event) override;
  void paintEvent(QPaintEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;

 private:
  [[nodiscard]] QModelIndex SourceIndex(const QModelIndex& view_index) const;
  // The bank of a header row; -1 for a slot's row.
  [[nodiscard]] int HeaderBank(const QModelIndex& view_index) const;
  // Each header row spans the table, wherever the filter has put it.
  void SpanBankHeaders();
  // A header newly selected brings its bank's rows shown along.
  void SelectHeadersBanks(const QItemSelection& selected);
  // Left, Right, Space and Enter on a header row; true when taken.
  bool BankKey(QKeyEvent* event);
  BankRows* banks_;
  SlotFilter* filter_;
  QString hint_;
};

}  // namespace pelikor::knihovna
