#pragma once
// The collection panel's list: whole rows are selected and dragged out as
// collection messages; slot rows dropped on it are asked to be added.

#include <QStringList>
#include <QTableView>

#include <vector>

#include "knihovna/collection_mime.h"

namespace pelikor::knihovna {

class CollectionView : public QTableView {
  Q_OBJECT

 public:
  explicit CollectionView(QWidget* parent = nullptr);

  // The selected rows, in order.
  [[nodiscard]] std::vector<int> SelectedRows() const;

 signals:
  void SlotsDropped(const std::vector<DraggedSlot>& dragged);
  // Local files dropped on the list: the collection's to take, never the table's.
  void FilesDropped(const QStringList& files);
  // Delete pressed in the list (taken before the window's own Delete, which
  // clears slots of the table).
  void DeleteRequested();
  // Enter pressed in the list: its selection into the table's selected slot.
  void PutRequested();

 protected:
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dragMoveEvent(QDragMoveEvent* event) override;
  void dropEvent(QDropEvent* event) override;
  bool event(QEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  // Come to by the keyboard with nothing selected: the current row is
  // selected, so that what Enter and Delete act on is what is seen.
  void focusInEvent(QFocusEvent* event) override;
};

}  // namespace pelikor::knihovna
