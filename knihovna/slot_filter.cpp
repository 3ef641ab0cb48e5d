/*
 * Passes the rows whose description, state or data contains the typed text, whatever its case.
 * SetText stores the text and has the proxy put its rows through filterAcceptsRow again.
 */
#include "knihovna/slot_filter.h"

#include "knihovna/slot_table_model.h"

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
  // SetText trims, so typing only blanks also ends here and shows all rows.
  if (text_.isEmpty()) return true;
  const auto cell = [&](int column) {
    return sourceModel()->index(source_row, column, source_parent).data(Qt::DisplayRole).toString();
  };
  const auto has = [&](const QString& s, const QString& part) { return s.contains(part, Qt::CaseInsensitive); };
  // The data is tried a second time with blanks removed on both sides, so "F07E" also finds "F0
  // 7E".
  return has(cell(SlotTableModel::kDescription), text_) || has(cell(SlotTableModel::kState), text_) ||
         has(cell(SlotTableModel::kData), text_) ||
         has(WithoutBlanks(cell(SlotTableModel::kData)), WithoutBlanks(text_));
}

}  // namespace pelikor::knihovna
