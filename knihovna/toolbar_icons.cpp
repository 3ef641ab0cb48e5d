#include "knihovna/toolbar_icons.h"

#include <QGuiApplication>
#include <QString>

// Q_INIT_RESOURCE declares the resource's function where it stands: outside
// any namespace. The icons are in a static library: nothing would pull them
// in otherwise.
static void InitToolbarIcons() { Q_INIT_RESOURCE(toolbar_icons); }

namespace pelikor::knihovna {
namespace {

// Each picture at its two sizes, as Qt ships them.
QIcon Pair(const char* name, int small, int large) {
  static const bool initialised = [] {
    InitToolbarIcons();
    return true;
  }();
  (void)initialised;
  QIcon icon;
  for (const int size : {small, large})
    icon.addFile(QStringLiteral(":/toolbar/%1-%2.png").arg(QLatin1String(name)).arg(size), QSize(size, size));
  return icon;
}

}  // namespace

QIcon ToolbarIconFor(ToolbarIcon which) {
  // Undo and redo turn with the writing direction, as the style's back and
  // forward arrows do; the write's arrow points right always.
  const bool rtl = QGuiApplication::layoutDirection() == Qt::RightToLeft;
  switch (which) {
    case ToolbarIcon::kConnect: return Pair("connect", 16, 32);
    case ToolbarIcon::kDisconnect: return Pair("disconnect", 16, 32);
    case ToolbarIcon::kRead: return Pair("read", 24, 32);
    case ToolbarIcon::kWrite: return Pair("forward", 16, 32);
    case ToolbarIcon::kStop: return Pair("stop", 24, 32);
    case ToolbarIcon::kOpen: return Pair("open", 16, 32);
    case ToolbarIcon::kSave: return Pair("save", 16, 32);
    case ToolbarIcon::kUndo: return Pair(rtl ? "forward" : "back", 16, 32);
    case ToolbarIcon::kRedo: return Pair(rtl ? "back" : "forward", 16, 32);
  }
  return {};
}

}  // namespace pelikor::knihovna
