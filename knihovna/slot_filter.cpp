/*
 * Decides for each row of its source model whether the table shows it. filterAcceptsRow() tells
 * bank headers from slot rows and leaves the text test for both to Matches(), which reads the
 * cells as displayed. SetText() and Refresh() make the proxy judge its rows anew.
 */
#include "knihovna/slot_filter.h"

#include "knihovna/bank_rows.h"
#include "knihovna/slot_table_model.h"
#include "slots/slot_address.h"

namespace pelikor::knihovna {

namespace {

QString WithoutBlanks(QString s) {
  s.remove(QLatin1Char(' '));
  return s;
}

}  // namespace

SlotFilter::SlotFilter(QObject* parent) : QSortFilterProxyModel(parent) {
  // A changed cell or state may come into the filter or leave it.
  setDynamicSortFilter(true);
}

void SlotFilter::SetText(const QString& text) {
  if (text == text_) return;
  text_ = text.trimmed();
  invalidateRowsFilter();
}

bool SlotFilter::filterAcceptsRow(int source_row, const QModelIndex& source_parent) const {
  const auto* banks = qobject_cast<const BankRows*>(sourceModel());
  if (!banks) return Matches(source_row);
  const int bank = source_row / BankRows::kRowsPerBank;
  if (BankRows::BankOfHeader(sourceModel()->index(source_row, 0, source_parent)) < 0)
    return !banks->collapsed(bank) && Matches(source_row);
  // A bank's slots lie right under its header, at offsets 1 to kSlotsPerBank. Whether the bank is
  // collapsed is not asked here, so a collapsed bank keeps its header as long as one of its slots
  // matches.
  for (int k = 1; k <= kSlotsPerBank; ++k)
    if (Matches(BankRows::HeaderRow(bank) + k)) return true;
  return false;
}

bool SlotFilter::Matches(int source_row) const {
  if (text_.isEmpty()) return true;
  const auto cell = [&](int column) {
    return sourceModel()->index(source_row, column).data(Qt::DisplayRole).toString();
  };
  const auto has = [&](const QString& s, const QString& part) { return s.contains(part, Qt::CaseInsensitive); };
  return has(cell(SlotTableModel::kDescription), text_) || has(cell(SlotTableModel::kState), text_) ||
         has(cell(SlotTableModel::kData), text_) ||
         has(WithoutBlanks(cell(SlotTableModel::kData)), WithoutBlanks(text_));
}

}  // namespace pelikor::knihovna
