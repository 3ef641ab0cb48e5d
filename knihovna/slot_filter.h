#pragma once
// The table's filter: the slots whose description, data or state holds the
// text typed into the filter box, ignoring case; data also matches with its
// blanks left out ("f043" finds "F0 43 …"). The rows keep their order.
// Over the bank rows (bank_rows.h): a bank's header shows while any of its
// slots does, and a collapsed bank shows its header alone.

#include <QSortFilterProxyModel>

namespace pelikor::knihovna {

class SlotFilter : public QSortFilterProxyModel {
  Q_OBJECT

 public:
  explicit SlotFilter(QObject* parent = nullptr);
  // Empty shows every slot.
  void SetText(const QString& text);
  [[nodiscard]] const QString& text() const { return text_; }
  // Looks at every row again (a bank was collapsed or expanded).
  void Refresh() { invalidateRowsFilter(); }
  // True when the text lets the slot row through, whether collapsed or not.
  [[nodiscard]] bool Matches(int source_row) const;

 protected:
  [[nodiscard]] bool filterAcceptsRow(int source_row, const QModelIndex& source_parent) const override;

 private:
  QString text_;
};

}  // namespace pelikor::knihovna
