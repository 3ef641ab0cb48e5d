/*
 * Holds the collection entries of the last search as a four-column table and turns edits and drags
 * on it into requests. SetEntries replaces the whole list and PutEntry one row; data, flags and
 * mimeData then read from entries_ by row. An edited cell goes through setData, which checks the
 * text and emits a signal with the old and new value but leaves entries_ as it is, so the row
 * changes when new entries are handed in. Messages are told apart by their bytes, as row numbers
 * hold only until the next SetEntries.
 */
#include "knihovna/collection_model.h"

#include <QFontDatabase>
#include <QStringList>

#include <algorithm>

#include "core/cp1250.h"
#include "knihovna/collection_texts.h"
#include "knihovna/display_text.h"
#include "knihovna/message_meaning.h"
#include "knihovna/slot_text.h"

namespace pelikor::knihovna {

// With a comma as separator, "live, bass,,live" splits into "live", "bass", "" and "live" and
// comes out as {"bass", "live"}. Empty text gives no tags, which is how a cell is cleared.
std::vector<std::string> TagsFromText(const QString& text) {
  std::vector<std::string> tags;
  for (const QString& part : text.split(UiText(text::kCollTagsSplit))) {
    const QString tag = part.trimmed();
    if (!tag.isEmpty()) tags.push_back(tag.toStdString());
  }
  // std::unique drops only neighbouring repeats, so the sort must come first. The fixed order also
  // lets setData compare the result with the entry's tags: retyping the same tags in another order
  // is no change if those are stored sorted.
  std::sort(tags.begin(), tags.end());
  tags.erase(std::unique(tags.begin(), tags.end()), tags.end());
  return tags;
}

// The blank after each comma is trimmed off again when TagsFromText reads the edited cell.
QString TagsText(const std::vector<std::string>& tags) {
  QStringList list;
  for (const std::string& t : tags) list << QString::fromStdString(t);
  return list.join(QStringLiteral(", "));
}

namespace {

// Where it came from, when it was added and last used, and its note.
QString ToolTip(const collection::Entry& e) {
  // Lines are added only for what is known, so an entry of unknown origin with no times and no
  // note gives an empty string and no tooltip appears. The index within a file counts from zero
  // and is shown from one: index 0 reads as 1.
  QStringList lines;
  const QString when = QString::fromStdString(e.origin.when);
  switch (e.origin.kind) {
    case collection::OriginKind::kFile:
      lines << UiText(text::kCollFromFile, QString::fromStdString(e.origin.file), e.origin.index + 1);
      break;
    case collection::OriginKind::kMidi:
      lines << UiText(text::kCollFromMidi, QString::fromStdString(e.origin.port), when);
      break;
    case collection::OriginKind::kDeviceSlot: lines << UiText(text::kCollFromSlot, e.origin.position, when); break;
    case collection::OriginKind::kLibraryTable: lines << UiText(text::kCollFromTable, e.origin.position, when); break;
    case collection::OriginKind::kUnknown: break;
  }
  if (!e.added.empty()) lines << UiText(text::kCollWhenAdded, QString::fromStdString(e.added));
  if (!e.last_used.empty()) lines << UiText(text::kCollWhenUsed, QString::fromStdString(e.last_used));
  if (!e.note.empty()) lines << QString::fromStdString(e.note);
  return lines.join('\n');
}

}  // namespace

CollectionModel::CollectionModel(QObject* parent) : QAbstractTableModel(parent) {}

// The reset makes attached views drop their selection and indexes. A caller that wants to keep the
// selection must note the messages before and select them again afterwards, as
// CollectionPanel::Search does.
void CollectionModel::SetEntries(std::vector<collection::Entry> entries) {
  beginResetModel();
  entries_ = std::move(entries);
  endResetModel();
}

int CollectionModel::RowOf(const Message& bytes) const {
  const auto it = std::find_if(entries_.begin(), entries_.end(), [&](const auto& e) { return e.bytes == bytes; });
  return it == entries_.end() ? -1 : static_cast<int>(it - entries_.begin());
}

// The row is looked up by the bytes, so this suits changes to the other fields; an entry that is
// not listed is ignored.
void CollectionModel::PutEntry(const collection::Entry& entry) {
  const int row = RowOf(entry.bytes);
  if (row < 0) return;
  entries_[static_cast<std::size_t>(row)] = entry;
  emit dataChanged(index(row, 0), index(row, kColumnCount - 1));
}

void CollectionModel::SetEditable(bool editable) {
  if (editable_ == editable) return;
  editable_ = editable;
  // What changed is the result of flags(), so the whole table is reported, with no roles named. An
  // empty list has no first or last cell to name, hence the check.
  if (!entries_.empty()) emit dataChanged(index(0, 0), index(rowCount() - 1, kColumnCount - 1), {});
}

int CollectionModel::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : static_cast<int>(entries_.size());
}

int CollectionModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : kColumnCount; }

// EditRole gives the same text as DisplayRole, so an editor opens with what the cell showed. Names
// are kept in Windows-1250 and converted here; setData goes the other way through
// DescriptionFromText.
QVariant CollectionModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid()) return {};
  const collection::Entry& e = entry(index.row());
  switch (role) {
    case Qt::DisplayRole:
    case Qt::EditRole:
      switch (index.column()) {
        case kName: return QString::fromStdString(Cp1250ToUtf8ForDisplay(e.name));
        case kTags: return TagsText(e.tags);
        case kMeaning: return MeaningText(e.bytes);
        case kBytes: return QString::fromStdString(MessageText(e.bytes));
      }
      return {};
    case Qt::ToolTipRole: return ToolTip(e);
    case Qt::FontRole:
      if (index.column() == kBytes) return QFontDatabase::systemFont(QFontDatabase::FixedFont);
      return {};
  }
  return {};
}

QVariant CollectionModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
    return QAbstractTableModel::headerData(section, orientation, role);
  switch (section) {
    case kName: return UiText(text::kCollColumnName);
    case kTags: return UiText(text::kCollColumnTags);
    case kMeaning: return UiText(text::kCollColumnMeaning);
    case kBytes: return UiText(text::kCollColumnBytes);
  }
  return {};
}

Qt::ItemFlags CollectionModel::flags(const QModelIndex& index) const {
  Qt::ItemFlags f = QAbstractTableModel::flags(index);
  // Set before the validity check because the invalid index stands for the free area of the view:
  // slots can then be dropped below the last row or onto an empty list.
  if (editable_) f |= Qt::ItemIsDropEnabled;
  if (!index.isValid()) return f;
  f |= Qt::ItemIsDragEnabled;
  if (editable_ && (index.column() == kName || index.column() == kTags)) f |= Qt::ItemIsEditable;
  return f;
}

// True means the text was accepted, not that the row has changed. Text equal to what is stored is
// accepted too but emits nothing, so it leaves no undo step.
bool CollectionModel::setData(const QModelIndex& index, const QVariant& value, int role) {
  if (!index.isValid() || role != Qt::EditRole || !editable_) return false;
  const collection::Entry& e = entry(index.row());
  if (index.column() == kName) {
    // Ready to be a slot description: what the table's Popis takes.
    auto field = DescriptionFromText(value.toString().toStdString());
    if (!field) {
      emit EntryRefused(UiText(ProblemText(field.error())));
      return false;
    }
    std::string name = *field;
    // Cuts trailing spaces: "AB  " has its last other character at 1, so erasing starts at 2. With
    // spaces alone the search gives npos, npos + 1 wraps to 0 and the name becomes empty.
    name.erase(name.find_last_not_of(' ') + 1);
    if (name != e.name) emit RenameRequested(e.bytes, e.name, name);
    return true;
  }
  if (index.column() == kTags) {
    auto tags = TagsFromText(value.toString());
    if (tags != e.tags) emit TagsRequested(e.bytes, e.tags, tags);
    return true;
  }
  return false;
}

QStringList CollectionModel::mimeTypes() const { return {kCollectionMimeType, kTableSlotsMimeType}; }

// A selected row arrives as one index per cell, so rows are sorted and repeats removed: 2, 2, 0, 0
// becomes 0, 2. Messages therefore travel in list order, whatever order they were selected in. The
// caller takes ownership of the returned object.
QMimeData* CollectionModel::mimeData(const QModelIndexList& indexes) const {
  std::vector<int> rows;
  for (const QModelIndex& i : indexes)
    if (i.isValid()) rows.push_back(i.row());
  std::sort(rows.begin(), rows.end());
  rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
  std::vector<DraggedMessage> messages;
  QStringList plain;
  for (const int r : rows) {
    messages.push_back({entry(r).bytes, entry(r).name});
    plain << QString::fromStdString(MessageText(entry(r).bytes));
  }
  auto* data = new QMimeData;
  PutMessages(*data, messages);
  data->setText(plain.join('\n') + '\n');
  return data;
}

// With a move, Qt's item views would try to remove the dragged rows from the model after the drop.
Qt::DropActions CollectionModel::supportedDragActions() const { return Qt::CopyAction; }

// The slot table offers its rows to be moved: taken as a copy.
Qt::DropActions CollectionModel::supportedDropActions() const { return Qt::CopyAction | Qt::MoveAction; }

// The drop position is ignored, as slots are added to the collection and not at a row.
bool CollectionModel::canDropMimeData(const QMimeData* data, Qt::DropAction, int, int, const QModelIndex&) const {
  return editable_ && data && data->hasFormat(kTableSlotsMimeType);
}

}  // namespace pelikor::knihovna
