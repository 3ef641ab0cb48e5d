#pragma once
// The toolbar's icons, compiled in: the same pictures Qt's own style falls
// back to, without the icon-theme lookup that QStyle::standardIcon makes
// first (its index parsing and directory scans cost more than the table's
// whole first paint).

#include <QIcon>

namespace pelikor::knihovna {

enum class ToolbarIcon { kConnect, kDisconnect, kRead, kWrite, kStop, kOpen, kSave, kUndo, kRedo };

QIcon ToolbarIconFor(ToolbarIcon which);

}  // namespace pelikor::knihovna
