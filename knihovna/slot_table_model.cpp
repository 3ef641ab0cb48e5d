/*
 * Keeps each slot's table cells, the contents known to be on the device and the transfer mark
 * together in one row, and derives texts, colours and tooltips from them when a view asks. Typed
 * entries run from setData() through Push() to the undo stack, whose commands come back through
 * PutCells(). Transfers bypass that stack and write through PutRead(), MarkWriting(), PutWritten()
 * and PutFailed(). Both ways end in RowChanged(), which brings the comparison up to date before
 * the views hear of the change.
 */
#include "knihovna/slot_table_model.h"

#include <QBrush>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QMimeData>
#include <QPalette>
#include <QUndoStack>

#include <algorithm>

#include "knihovna/bank_texts.h"
#include "knihovna/library_texts.h"
#include "knihovna/collection_mime.h"
#include "knihovna/collection_texts.h"
#include "knihovna/mark_colours.h"
#include "knihovna/message_meaning.h"
#include "knihovna/slot_text.h"
#include "knihovna/slot_undo_command.h"
#include "knihovna/display_text.h"
#include "wording/escaped.h"

namespace pelikor::knihovna {

namespace {

// Changed cells: warm; cells that differ from a compared file: cool (not
// bold: the Tahoma stand-in has no bold face of its own); in the set that
// reads on the table's base.
const MarkColours& Marks() { return MarkColoursOn(QGuiApplication::palette().color(QPalette::Base)); }

QString StateText(SlotState s) {
  switch (s) {
    case SlotState::kNotRead: return UiText(text::kStateNotRead);
    case SlotState::kRead: return UiText(text::kStateRead);
    case SlotState::kChanged: return UiText(text::kStateChanged);
    case SlotState::kWriting: return UiText(text::kStateWriting);
    case SlotState::kWritten: return UiText(text::kStateWritten);
    case SlotState::kFailed: return UiText(text::kStateFailed);
  }
  return {};
}

// A missing field gives the not-read text, so callers need not test for one. The description is
// escaped and quoted; the data is given as plain message text.
QString FieldText(int column, const std::optional<std::string>& description, const std::optional<Message>& message) {
  if (column == SlotTableModel::kDescription && description)
    return UiText(text::kQuoted, UiText(wording::EscapedText(DescriptionText(*description))));
  if (column == SlotTableModel::kData && message) return QString::fromStdString(MessageText(*message));
  return UiText(text::kStateNotRead);
}

// lightnessF() runs from 0 to 1: a ground at 0.4 gets white text, one at exactly 0.5 black.
QColor TextOn(const QColor& ground) {
  return ground.lightnessF() < 0.5 ? QColor(Qt::white) : QColor(Qt::black);
}

}  // namespace

// An entry for the position that lacks the asked field is passed over, so a later entry for the
// same position can still answer. The dash means that the compared slots hold nothing for this
// cell.
QString SlotTableModel::ComparedValue(int position, int column) const {
  for (const PlacedSlot& s : compared_)
    if (s.position == position && (column == kDescription ? s.cells.description.has_value() : s.cells.message.has_value()))
      return FieldText(column, s.cells.description, s.cells.message);
  return QStringLiteral("—");
}

QString SlotTableModel::DeviceValueTip(int position, int column) const {
  const SlotRow& r = row(position);
  if (!r.device) return UiText(text::kDeviceValue, UiText(text::kStateNotRead));
  return UiText(text::kDeviceValue, FieldText(column, r.device->description, r.device->message));
}

QString SlotTableModel::ComparisonTip(int position, int column) const {
  const SlotCells shown = Shown(row(position));
  const auto third = compared_with_ == Compared::kSet ? text::kSetValue : text::kFileValue;
  return DeviceValueTip(position, column) + '\n' +
         UiText(text::kTableValue, FieldText(column, shown.description, shown.message)) + '\n' +
         UiText(third, ComparedValue(position, column));
}

// Blank when neither field differs. A changed row whose device contents are unknown gets the
// not-read text once, not once for each field.
QString SlotTableModel::DeviceColumnText(int position) const {
  const SlotRow& r = row(position);
  const bool description = DescriptionChanged(r), message = MessageChanged(r);
  if (!description && !message) return {};
  if (!r.device) return UiText(text::kStateNotRead);
  const QString d = FieldText(kDescription, r.device->description, r.device->message);
  const QString m = FieldText(kData, r.device->description, r.device->message);
  if (description && message) return UiText(text::kDeviceBoth, d, m);
  return description ? d : m;
}

SlotTableModel::SlotTableModel(QUndoStack* undo, QObject* parent) : QAbstractTableModel(parent), undo_(undo) {}

// QUndoStack takes ownership of the command and calls its redo() within push(), so the changes are
// carried out before this returns.
bool SlotTableModel::Push(const QString& text, std::vector<SlotChange> changes) {
  if (changes.empty()) return false;
  undo_->push(new SlotUndoCommand(this, text, std::move(changes)));
  return true;
}

// Sets the cells alone: the device contents, the transfer mark and the error text stay as they
// were. As in the other Put methods, position must lie between 0 and kSlotCount - 1.
void SlotTableModel::PutCells(int position, const SlotCells& cells) {
  rows_[static_cast<std::size_t>(position)].cells = cells;
  RowChanged(position);
}

// The table's cells are left alone, so what was typed but not yet written outlives a read. The
// mark and error of an earlier transfer end here.
void SlotTableModel::PutRead(int position, const SlotImage& image) {
  SlotRow& r = rows_[static_cast<std::size_t>(position)];
  r.device = image;
  r.mark = TransferMark::kNone;
  r.error.clear();
  RowChanged(position);
}

// The error text of an earlier failure may stay behind; data() shows it only under the failed
// mark.
void SlotTableModel::MarkWriting(int position) {
  rows_[static_cast<std::size_t>(position)].mark = TransferMark::kWriting;
  RowChanged(position);
}

// The cells are taken from the same image as the device contents, so both sides of the row tell
// the same. This is no undo step, as nothing is pushed.
void SlotTableModel::PutWritten(int position, const SlotImage& image) {
  SlotRow& r = rows_[static_cast<std::size_t>(position)];
  r.device = image;
  r.cells = CellsOf(image);
  r.mark = TransferMark::kWritten;
  r.error.clear();
  RowChanged(position);
}

// The cells keep their values whatever the failure. Once the device image is dropped, the device's
// tooltips give the not-read text instead of a value that may no longer hold.
void SlotTableModel::PutFailed(int position, const QString& reason, bool device_unknown) {
  SlotRow& r = rows_[static_cast<std::size_t>(position)];
  if (device_unknown) r.device.reset();
  r.mark = TransferMark::kFailed;
  r.error = reason.toStdString();
  RowChanged(position);
}

// flags() reads editable_, but item flags have no data role of their own, so the whole table is
// announced as changed. An empty role list means all roles to Qt.
void SlotTableModel::SetEditable(bool editable) {
  if (editable_ == editable) return;
  editable_ = editable;
  emit dataChanged(index(0, 0), index(kSlotCount - 1, kColumnCount - 1), {});
}

// comparing_ has to be set before Recompare(), which does nothing without it. Tooltips need no
// signal, as a view asks for them only when it is about to show one.
void SlotTableModel::SetComparison(std::vector<PlacedSlot> file, Compared with) {
  compared_ = std::move(file);
  comparing_ = true;
  compared_with_ = with;
  Recompare();
  emit dataChanged(index(0, kDescription), index(kSlotCount - 1, kData), {Qt::BackgroundRole});
}

void SlotTableModel::Recompare() {
  if (comparing_) differences_ = CompareWith(rows_, compared_);
}

// Emptying differences_ is what takes the marks away: data() reads it without asking comparing_.
// With comparing_ off, later row changes leave it empty.
void SlotTableModel::ClearComparison() {
  differences_ = {};
  compared_.clear();
  comparing_ = false;
  emit dataChanged(index(0, kDescription), index(kSlotCount - 1, kData), {Qt::BackgroundRole});
}

void SlotTableModel::RowChanged(int position) {
  // Only this row can have come to differ from the file, or to match it.
  Recompare();
  // No roles are named, because the text, the colours and the tooltip of a cell can all have
  // changed.
  emit dataChanged(index(position, 0), index(position, kColumnCount - 1));
}

// A cell has no children, so under a valid parent the table reports no rows and no columns, as Qt
// expects of a flat model.
int SlotTableModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : kSlotCount; }

int SlotTableModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : kColumnCount; }

// changed and different can be true only in the description and data columns. Where both hold, the
// difference from the compared slots wins in the background, the text colour and the tooltip, and
// that tooltip names the device's value too.
QVariant SlotTableModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid()) return {};
  const SlotRow& r = row(index.row());
  const int column = index.column();
  const SlotCells shown = Shown(r);
  const bool changed = (column == kDescription && DescriptionChanged(r)) || (column == kData && MessageChanged(r));
  const auto& diff = differences_[static_cast<std::size_t>(index.row())];
  const bool different = (column == kDescription && diff.description) || (column == kData && diff.message);

  switch (role) {
    case Qt::DisplayRole:
    case Qt::EditRole:
      switch (column) {
        case kPosition:
          // Editing and sorting code gets the bare number, while the display gets a label with
          // bank and place, both counted from 0. Were a bank 8 slots long, position 10 would be
          // labelled from 10, 1 and 2.
          if (role == Qt::EditRole) return index.row();
          return UiText(text::kPositionLabel, index.row(), index.row() / kSlotsPerBank, index.row() % kSlotsPerBank);
        case kDescription:
          return shown.description ? QString::fromStdString(DescriptionText(*shown.description)) : QString();
        case kData: return shown.message ? QString::fromStdString(MessageText(*shown.message)) : QString();
        case kMeaning: return shown.message ? MeaningText(*shown.message) : QString();
        case kState: return StateText(StateOf(r));
        case kDevice: return DeviceColumnText(index.row());
      }
      return {};
    case Qt::ToolTipRole:
      if (column == kState && r.mark == TransferMark::kFailed) return QString::fromStdString(r.error);
      if (different) return ComparisonTip(index.row(), column);
      if (changed) return DeviceValueTip(index.row(), column);
      return {};
    // Asked on every paint, so a palette changed meanwhile is followed.
    case Qt::BackgroundRole:
      if (different) return QBrush(Marks().different);
      if (changed) return QBrush(Marks().changed);
      return {};
    case Qt::ForegroundRole:
      // On a marked cell, whichever of black and white reads better, as the
      // palette's own text colour was chosen for its base.
      if (different) return QBrush(TextOn(Marks().different));
      if (changed) return QBrush(TextOn(Marks().changed));
      // The state cell is never marked as changed or different, so the returns above do not keep
      // it from its own colours.
      if (column != kState) return {};
      if (r.mark == TransferMark::kFailed) return QBrush(Marks().failed);
      if (StateOf(r) == SlotState::kWritten) return QBrush(Marks().written);
      return {};
    // Stays true where the comparison's colour covers that of the change, so a caller can tell the
    // two apart.
    case kChangedRole: return changed;
    case Qt::FontRole:
      // Hex pairs line up in a fixed-width font.
      if (column == kData) return QFontDatabase::systemFont(QFontDatabase::FixedFont);
      return {};
    case Qt::TextAlignmentRole:
      if (column == kPosition) return QVariant(Qt::AlignRight | Qt::AlignVCenter);
      return {};
  }
  return {};
}

QVariant SlotTableModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (orientation == Qt::Horizontal && role == Qt::ToolTipRole) {
    if (section == kPosition) return UiText(text::kPositionHeaderTip);
    if (section == kDevice) return UiText(text::kColumnDeviceTip);
  }
  if (orientation != Qt::Horizontal || role != Qt::DisplayRole) return QAbstractTableModel::headerData(section, orientation, role);
  switch (section) {
    case kPosition: return UiText(text::kColumnPosition);
    case kDescription: return UiText(text::kColumnDescription);
    case kData: return UiText(text::kColumnData);
    case kMeaning: return UiText(text::kCollColumnMeaning);
    case kState: return UiText(text::kColumnState);
    case kDevice: return UiText(text::kColumnDevice);
  }
  return {};
}

// With editing off, the base class's flags are all that is left. SlotTableView relies on these
// flags: its edit() reports a refusal when ItemIsEditable is missing, and its dropEvent() turns
// away messages from outside when ItemIsDropEnabled is.
Qt::ItemFlags SlotTableModel::flags(const QModelIndex& index) const {
  Qt::ItemFlags f = QAbstractTableModel::flags(index);
  if (!index.isValid() || !editable_) return f;
  f |= Qt::ItemIsDragEnabled | Qt::ItemIsDropEnabled;
  if (index.column() == kDescription || index.column() == kData) f |= Qt::ItemIsEditable;
  return f;
}

// Only the edited field is filled in; the other stays without a value. Text that does not parse
// returns before Push(), so a refused entry leaves no undo step.
bool SlotTableModel::setData(const QModelIndex& index, const QVariant& value, int role) {
  if (!index.isValid() || role != Qt::EditRole || !editable_) return false;
  const std::string typed = value.toString().toStdString();
  const int position = index.row();
  SlotCells fields;
  QString what;
  if (index.column() == kDescription) {
    auto field = DescriptionFromText(typed);
    if (!field) {
      emit EntryRefused(UiText(ProblemText(field.error())));
      return false;
    }
    fields.description = *field;
    what = UiText(text::kEditDescription, position);
  } else if (index.column() == kData) {
    auto message = MessageFromText(typed);
    if (!message) {
      emit EntryRefused(UiText(ProblemText(message.error())));
      return false;
    }
    fields.message = *message;
    what = UiText(text::kEditData, position);
  } else {
    return false;
  }
  // Retyping the same value can give an empty list of changes. Push() then adds no step, but the
  // entry still counts as taken, so its result is not looked at.
  Push(what, SetFields(rows_, position, fields));
  emit EntryTaken();
  return true;
}

QStringList SlotTableModel::mimeTypes() const {
  return QAbstractTableModel::mimeTypes() << QString::fromLatin1(kCollectionMimeType);
}

// The base class's data is kept and the known slots are added beside it. The caller owns the
// object returned.
QMimeData* SlotTableModel::mimeData(const QModelIndexList& indexes) const {
  QMimeData* data = QAbstractTableModel::mimeData(indexes);
  if (!data) return data;
  std::vector<int> positions;
  for (const QModelIndex& i : indexes)
    if (i.isValid()) positions.push_back(i.row());
  // A dragged row comes as one index for each of its columns, so rows 5 and 3 arrive as several 5s
  // and 3s. unique() drops only neighbouring repeats, so the sort must come first; 3 and 5 remain.
  std::sort(positions.begin(), positions.end());
  positions.erase(std::unique(positions.begin(), positions.end()), positions.end());
  std::vector<DraggedSlot> dragged;
  for (const int p : positions) {
    // The flag passed with each slot is true only when the device's contents are known and the row
    // does not differ from them.
    const SlotRow& r = row(p);
    // A slot whose contents are not known has nothing to give.
    if (const SlotCells shown = Shown(r); Known(shown))
      dragged.push_back({p, r.device.has_value() && !Changed(r), {*shown.description, *shown.message}});
  }
  // With no known slot among the rows, the collection format is left off, so a target looking for
  // it finds nothing to take.
  if (!dragged.empty()) PutTableSlots(*data, dragged);
  return data;
}

// Offered as a copy too, so that a drop elsewhere (the collection panel)
// can take the rows as a copy: a move would have the view clear them.
Qt::DropActions SlotTableModel::supportedDragActions() const { return Qt::MoveAction | Qt::CopyAction; }

// Move: a row dragged within the table; copy: a message from the collection.
Qt::DropActions SlotTableModel::supportedDropActions() const { return Qt::MoveAction | Qt::CopyAction; }

}  // namespace pelikor::knihovna
