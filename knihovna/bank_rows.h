#pragma once
// The slots grouped by bank: above each bank's 8 slots a header row of its
// own ("Banka 3 · sloty 24–31"), 72 rows in all, in a fixed order. A header
// row maps to no slot; every other row to its slot of the source, which it
// shows as it is. A header row says when its bank's slots change (how many
// are changed is on it), so that a filter above looks at it again.

#include <QAbstractProxyModel>

namespace pelikor::knihovna {

class BankRows : public QAbstractProxyModel {
  Q_OBJECT

 public:
  // int: the bank of a header row; none on a slot row.
  static constexpr int kBankHeaderRole = Qt::UserRole + 8;
  static constexpr int kRowsPerBank = 9;

  explicit BankRows(QObject* parent = nullptr);
  void setSourceModel(QAbstractItemModel* source) override;

  // The header row's bank; -1 for a slot row or none.
  [[nodiscard]] static int BankOfHeader(const QModelIndex& index);
  [[nodiscard]] static int HeaderRow(int bank) { return bank * kRowsPerBank; }

  // Collapsed banks show their header alone (drawn so).
  void SetCollapsed(int bank, bool collapsed);
  [[nodiscard]] bool collapsed(int bank) const;

  [[nodiscard]] QModelIndex mapToSource(const QModelIndex& proxy) const override;
  [[nodiscard]] QModelIndex mapFromSource(const QModelIndex& source) const override;
  [[nodiscard]] QModelIndex index(int row, int column, const QModelIndex& parent = {}) const override;
  [[nodiscard]] QModelIndex parent(const QModelIndex& child) const override;
  [[nodiscard]] int rowCount(const QModelIndex& parent = {}) const override;
  [[nodiscard]] int columnCount(const QModelIndex& parent = {}) const override;
  [[nodiscard]] QVariant data(const QModelIndex& index, int role) const override;
  // The columns' headers are the source's (row 0 is a header row, which the
  // base class would map them through).
  [[nodiscard]] QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
  [[nodiscard]] Qt::ItemFlags flags(const QModelIndex& index) const override;
  [[nodiscard]] QMimeData* mimeData(const QModelIndexList& indexes) const override;

 private:
  void SourceDataChanged(const QModelIndex& top, const QModelIndex& bottom, const QList<int>& roles);
  [[nodiscard]] QVariant HeaderData(int bank, int column, int role) const;

  unsigned collapsed_ = 0;  // a bit per bank
};

}  // namespace pelikor::knihovna
