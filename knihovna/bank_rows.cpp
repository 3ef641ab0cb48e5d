/*
 * Presents the flat slot model as a flat list with a header row in front of each bank's slots. Row
 * arithmetic alone links the two: a row whose remainder by kRowsPerBank is 0 is a header, answered
 * here, and the others are mapped to the source. Headers also count their bank's changed slots, so
 * a change in the source must repaint the header too. Collapsing is only a bit per bank in
 * collapsed_; it removes no rows from this model.
 */
#include "knihovna/bank_rows.h"

#include <QBrush>
#include <QGuiApplication>
#include <QPalette>

#include "document/slot_row.h"
#include "knihovna/bank_texts.h"
#include "knihovna/display_text.h"
#include "knihovna/slot_table_model.h"
#include "slots/slot_address.h"

namespace pelikor::knihovna {

namespace {

// Bank numbers are used as shift counts on 1U, so this count must not exceed the bits of an
// unsigned int.
constexpr int kBankCount = kSlotCount / kSlotsPerBank;

}  // namespace

BankRows::BankRows(QObject* parent) : QAbstractProxyModel(parent) {}

void BankRows::setSourceModel(QAbstractItemModel* source) {
  beginResetModel();
  // Must come before the base call: after it sourceModel() is already the new model, and the old
  // one would stay connected.
  if (sourceModel()) disconnect(sourceModel(), nullptr, this, nullptr);
  QAbstractProxyModel::setSourceModel(source);
  if (source) {
    connect(source, &QAbstractItemModel::dataChanged, this, &BankRows::SourceDataChanged);
    // The slot model never adds or removes rows; a reset is passed on whole.
    connect(source, &QAbstractItemModel::modelAboutToBeReset, this, &BankRows::beginResetModel);
    connect(source, &QAbstractItemModel::modelReset, this, &BankRows::endResetModel);
  }
  endResetModel();
}

int BankRows::BankOfHeader(const QModelIndex& index) {
  const QVariant bank = index.data(kBankHeaderRole);
  // An invalid QVariant converts to 0, which is a real bank, hence the explicit -1 for other rows.
  return bank.isValid() ? bank.toInt() : -1;
}

void BankRows::SetCollapsed(int bank, bool collapsed) {
  // The early return for an unchanged state is what makes the toggle below correct; without it,
  // collapsing twice would expand the bank.
  if (bank < 0 || bank >= kBankCount || this->collapsed(bank) == collapsed) return;
  collapsed_ ^= 1U << bank;
  const int row = HeaderRow(bank);
  emit dataChanged(index(row, 0), index(row, columnCount() - 1));
}

// The range check comes first, so a negative or too large bank is never used as a shift count.
bool BankRows::collapsed(int bank) const { return bank >= 0 && bank < kBankCount && (collapsed_ >> bank & 1U) != 0; }

// Takes out one header row per bank passed and the bank's own. With 8 slots and 9 rows to a bank,
// row 11 would be bank 1, remainder 2, so position 1 * 8 + 2 - 1 = 9. A header has no source index
// and gives an invalid one.
QModelIndex BankRows::mapToSource(const QModelIndex& proxy) const {
  if (!sourceModel() || !proxy.isValid() || proxy.row() % kRowsPerBank == 0) return {};
  const int position = proxy.row() / kRowsPerBank * kSlotsPerBank + proxy.row() % kRowsPerBank - 1;
  return sourceModel()->index(position, proxy.column());
}

QModelIndex BankRows::mapFromSource(const QModelIndex& source) const {
  if (!source.isValid()) return {};
  const int p = source.row();
  // The inverse of mapToSource, and the two must change together: in the same example position 9
  // gives 1 * 9 + 1 + 1 = 11.
  return index(p / kSlotsPerBank * kRowsPerBank + p % kSlotsPerBank + 1, source.column());
}

QModelIndex BankRows::index(int row, int column, const QModelIndex& parent) const {
  if (parent.isValid() || row < 0 || row >= rowCount() || column < 0 || column >= columnCount()) return {};
  return createIndex(row, column);
}

QModelIndex BankRows::parent(const QModelIndex&) const { return {}; }

int BankRows::rowCount(const QModelIndex& parent) const {
  // Only the invisible root has rows. Collapsed banks still count, so row numbers do not shift
  // when a bank is folded.
  return parent.isValid() || !sourceModel() ? 0 : kBankCount * kRowsPerBank;
}

int BankRows::columnCount(const QModelIndex& parent) const {
  return parent.isValid() || !sourceModel() ? 0 : sourceModel()->columnCount();
}

QVariant BankRows::data(const QModelIndex& index, int role) const {
  if (!index.isValid()) return {};
  // Headers must be caught before the base class, which would look for a source index they do not
  // have.
  if (index.row() % kRowsPerBank == 0) return HeaderData(index.row() / kRowsPerBank, index.column(), role);
  return QAbstractProxyModel::data(index, role);
}

QVariant BankRows::headerData(int section, Qt::Orientation orientation, int role) const {
  // Columns are the same on both sides, so the section passes unchanged. The base class would find
  // the column by mapping row 0, which is a header here and maps to nothing.
  if (orientation == Qt::Horizontal && sourceModel()) return sourceModel()->headerData(section, orientation, role);
  return QAbstractProxyModel::headerData(section, orientation, role);
}

QVariant BankRows::HeaderData(int bank, int column, int role) const {
  switch (role) {
    case kBankHeaderRole: return bank;
    case Qt::DisplayRole: {
      if (column != 0) return {};
      // Null for any other kind of source; the loop then does not run and the header shows no
      // count.
      const auto* slots_model = qobject_cast<const SlotTableModel*>(sourceModel());
      int changed = 0;
      for (int p = bank * kSlotsPerBank; slots_model && p < (bank + 1) * kSlotsPerBank; ++p)
        changed += int{Changed(slots_model->row(p))};
      const int first = bank * kSlotsPerBank, last = first + kSlotsPerBank - 1;
      // The arrow says whether the bank's slots are shown.
      const QString arrow = collapsed(bank) ? QStringLiteral("▸ ") : QStringLiteral("▾ ");
      return arrow + (changed > 0 ? UiText(text::kBankHeaderChanged, bank, first, last, changed)
                                  : UiText(text::kBankHeader, bank, first, last));
    }
    case Qt::ToolTipRole: return UiText(text::kBankHeaderTip);
    // Asked on every paint, so a palette changed meanwhile is followed.
    case Qt::BackgroundRole: return QBrush(QGuiApplication::palette().color(QPalette::Button));
    case Qt::ForegroundRole: return QBrush(QGuiApplication::palette().color(QPalette::ButtonText));
  }
  return {};
}

Qt::ItemFlags BankRows::flags(const QModelIndex& index) const {
  if (!index.isValid()) return Qt::NoItemFlags;
  if (index.row() % kRowsPerBank != 0) return QAbstractProxyModel::flags(index);
  // A drop onto a header lands on its bank's first slot.
  Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
  // The row after a header is its bank's first slot, so the header accepts drops exactly when that
  // slot does.
  if (const QModelIndex first = mapToSource(this->index(index.row() + 1, 0)); first.flags() & Qt::ItemIsDropEnabled)
    f |= Qt::ItemIsDropEnabled;
  return f;
}

QMimeData* BankRows::mimeData(const QModelIndexList& indexes) const {
  // Selected headers map to nothing and fall out, so a drag carries slots only.
  QModelIndexList slots_indexes;
  for (const QModelIndex& i : indexes)
    if (const QModelIndex s = mapToSource(i); s.isValid()) slots_indexes << s;
  return sourceModel() ? sourceModel()->mimeData(slots_indexes) : nullptr;
}

void BankRows::SourceDataChanged(const QModelIndex& top, const QModelIndex& bottom, const QList<int>& roles) {
  if (!top.isValid() || !bottom.isValid()) return;
  // From the header of the first bank touched, whose count may have changed.
  const int first = HeaderRow(top.row() / kSlotsPerBank);
  // The count is part of the text in column 0, so a display change in another column has to widen
  // the range to the left edge. An empty role list means that any role may have changed.
  const int left = roles.isEmpty() || roles.contains(Qt::DisplayRole) ? 0 : top.column();
  emit dataChanged(index(first, left), mapFromSource(bottom), roles);
}

}  // namespace pelikor::knihovna
