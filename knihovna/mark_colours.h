#pragma once
// The colours the slot library marks cells and messages with. A dark
// ground gets its own set: the light highlights that suit a white table
// would put a dark palette's light text on a light ground, and dark red or
// green text would hardly show on it.

#include <QColor>

namespace pelikor::knihovna {

struct MarkColours {
  QColor changed;    // background of a cell that differs from the device
  QColor different;  // background of a cell that differs from a compared file
  QColor failed;     // text of a failed slot's state, and of an error message
  QColor written;    // text of a written slot's state
};

// The set that reads on ground (a table's base, a label's window colour)
// with the palette's own text colour for that ground.
[[nodiscard]] const MarkColours& MarkColoursOn(const QColor& ground);

}  // namespace pelikor::knihovna
