#pragma once
// The slot table: whole rows are selected, and a row dragged onto another
// asks for its slot to move there (the model itself never removes rows);
// messages of the collection dropped onto a row ask to be put there.

#include <QTableView>

#include <vector>

#include "knihovna/collection_mime.h"

namespace pelikor::knihovna {

class SlotTableView : public QTableView {
  Q_OBJECT

 public:
  explicit SlotTableView(QWidget* parent = nullptr);

  // The selected rows, in order.
  [[nodiscard]] std::vector<int> SelectedRows() const;
  // Selects the rows first .. first + count - 1 and makes the first current.
  void SelectRowRange(int first, int count);
  // A cell's editor is open.
  [[nodiscard]] bool editing() const { return state() == EditingState; }

 signals:
  void MoveRequested(const std::vector<int>& sources, int target);
  // Collection messages dropped onto the row target.
  void MessagesDropped(int target, const std::vector<DraggedMessage>& messages);

 protected:
  void dropEvent(QDropEvent* event) override;
};

}  // namespace pelikor::knihovna
