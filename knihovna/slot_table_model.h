#pragma once
// The 64 slots as a table: Pozice (with bank/slot), Popis, Data, Význam
// (what the message means), Stav, V zařízení (what the device holds in the
// cells that differ from it, also each such cell's tooltip). Edits typed into it
// are held to the write rules and go through the undo stack; transfers put
// what they learn about the device into it.

#include <QAbstractTableModel>
#include <QString>

#include <array>
#include <vector>

#include "document/slot_edits.h"

class QUndoStack;

namespace pelikor::knihovna {

class SlotTableModel : public QAbstractTableModel {
  Q_OBJECT

 public:
  enum Column { kPosition, kDescription, kData, kMeaning, kState, kDevice, kColumnCount };
  // What the table is compared with: it names the third value of a tooltip.
  enum class Compared { kFile, kSet };
  // bool: the cell differs from the device (its background shows it).
  static constexpr int kChangedRole = Qt::UserRole;

  // undo: not owned; every edit is pushed there.
  explicit SlotTableModel(QUndoStack* undo, QObject* parent = nullptr);

  [[nodiscard]] const Rows& rows() const { return rows_; }
  [[nodiscard]] const SlotRow& row(int position) const { return rows_[static_cast<std::size_t>(position)]; }

  // Pushes the changes as one undoable step; false (nothing pushed) when empty.
  bool Push(const QString& text, std::vector<SlotChange> changes);
  // The undo commands' way in.
  void PutCells(int position, const SlotCells& cells);

  // What a read found.
  void PutRead(int position, const SlotImage& image);
  void MarkWriting(int position);
  // What a write left on the device, verified: the table takes it over.
  void PutWritten(int position, const SlotImage& image);
  // device_unknown: forget what the device was known to hold.
  void PutFailed(int position, const QString& reason, bool device_unknown);

  // Off during transfers: nothing can be typed, dragged or dropped.
  void SetEditable(bool editable);
  [[nodiscard]] bool editable() const { return editable_; }

  // Marks the cells that differ from a file's slots until ClearComparison(),
  // recomputed on every change of the table; a marked cell's tooltip gives
  // three values: the device's, the table's and the file's (or set's).
  void SetComparison(std::vector<PlacedSlot> file, Compared with = Compared::kFile);
  void ClearComparison();
  [[nodiscard]] bool comparing() const { return comparing_; }

  [[nodiscard]] int rowCount(const QModelIndex& parent = {}) const override;
  [[nodiscard]] int columnCount(const QModelIndex& parent = {}) const override;
  [[nodiscard]] QVariant data(const QModelIndex& index, int role) const override;
  [[nodiscard]] QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
  [[nodiscard]] Qt::ItemFlags flags(const QModelIndex& index) const override;
  // A refused entry changes nothing and is said by EntryRefused.
  bool setData(const QModelIndex& index, const QVariant& value, int role) override;
  // Dragged rows carry the known slots for the collection panel, too.
  [[nodiscard]] QStringList mimeTypes() const override;
  [[nodiscard]] QMimeData* mimeData(const QModelIndexList& indexes) const override;
  [[nodiscard]] Qt::DropActions supportedDragActions() const override;
  [[nodiscard]] Qt::DropActions supportedDropActions() const override;

 signals:
  void EntryRefused(const QString& reason);
  // An entry typed into a cell was taken.
  void EntryTaken();

 private:
  void RowChanged(int position);
  void Recompare();
  // The compared file's (or set's) value of a cell, as shown.
  [[nodiscard]] QString ComparedValue(int position, int column) const;
  // The device's and the table's value of a cell, and the compared one's.
  [[nodiscard]] QString DeviceValueTip(int position, int column) const;
  [[nodiscard]] QString ComparisonTip(int position, int column) const;
  // The kDevice column: the device's values of the fields that differ.
  [[nodiscard]] QString DeviceColumnText(int position) const;

  QUndoStack* undo_;
  Rows rows_{};
  std::vector<PlacedSlot> compared_;
  std::array<FieldDifference, kSlotCount> differences_{};
  bool comparing_ = false;
  Compared compared_with_ = Compared::kFile;
  bool editable_ = true;
};

}  // namespace pelikor::knihovna
