#pragma once
// The collection panel's list: the messages a search found, with name,
// tags, meaning and bytes. Name and tags are edited in place; an edit is
// not made here but asked for (Rename/TagsRequested), and shows once the
// collection has taken it. Rows drag out as collection messages; slots
// dropped on it are asked to be added (SlotsDropped).

#include <QAbstractTableModel>

#include <vector>

#include "knihovna/collection_api.h"
#include "knihovna/collection_mime.h"

namespace pelikor::knihovna {

class CollectionModel : public QAbstractTableModel {
  Q_OBJECT

 public:
  enum Column { kName, kTags, kMeaning, kBytes, kColumnCount };

  explicit CollectionModel(QObject* parent = nullptr);

  void SetEntries(std::vector<collection::Entry> entries);
  [[nodiscard]] const std::vector<collection::Entry>& entries() const { return entries_; }
  [[nodiscard]] const collection::Entry& entry(int row) const { return entries_[static_cast<std::size_t>(row)]; }
  // The row of the message with these bytes; -1 when not listed.
  [[nodiscard]] int RowOf(const Message& bytes) const;
  // After a change the collection made: the row shows it.
  void PutEntry(const collection::Entry& entry);

  // Off for a read-only collection: nothing is typed or dropped.
  void SetEditable(bool editable);

  [[nodiscard]] int rowCount(const QModelIndex& parent = {}) const override;
  [[nodiscard]] int columnCount(const QModelIndex& parent = {}) const override;
  [[nodiscard]] QVariant data(const QModelIndex& index, int role) const override;
  [[nodiscard]] QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
  [[nodiscard]] Qt::ItemFlags flags(const QModelIndex& index) const override;
  bool setData(const QModelIndex& index, const QVariant& value, int role) override;
  [[nodiscard]] QStringList mimeTypes() const override;
  [[nodiscard]] QMimeData* mimeData(const QModelIndexList& indexes) const override;
  [[nodiscard]] Qt::DropActions supportedDragActions() const override;
  [[nodiscard]] Qt::DropActions supportedDropActions() const override;
  [[nodiscard]] bool canDropMimeData(const QMimeData* data, Qt::DropAction action, int row, int column,
                                     const QModelIndex& parent) const override;

 signals:
  // name: Windows-1250, checked to be a description (at most 16 characters).
  void RenameRequested(const Message& bytes, const std::string& old_name, const std::string& name);
  void TagsRequested(const Message& bytes, const std::vector<std::string>& old_tags,
                     const std::vector<std::string>& tags);
  void EntryRefused(const QString& reason);

 private:
  std::vector<collection::Entry> entries_;
  bool editable_ = true;
};

// Tags as typed: split at commas, trimmed, empty ones and repeats dropped, sorted.
[[nodiscard]] std::vector<std::string> TagsFromText(const QString& text);
[[nodiscard]] QString TagsText(const std::vector<std::string>& tags);

}  // namespace pelikor::knihovna
