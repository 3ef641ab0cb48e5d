#pragma once
// The table's filter: the slots whose description, data or state holds the
// text typed into the filter box, ignoring case; data also matches with its
// blanks left out ("f043" finds "F0 43 …"). The rows keep their order.

#include <QSortFilterProxyModel>

namespace pelikor::knihovna {

class SlotFilter : public QSortFilterProxyModel {
  Q_OBJECT

 public:
  explicit SlotFilter(QObject* parent = nullptr);
  // Empty shows every slot.
  void SetText(const QString& text);
  [[nodiscard]] const QString& text() const { return text_; }

 protected:
  [[nodiscard]] bool filterAcceptsRow(int source_row, const QModelIndex& source_parent) const override;

 private:
  QString text_;
};

}  // namespace pelikor::knihovna
