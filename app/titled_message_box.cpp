#include "app/titled_message_box.h"

#include <QEvent>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QLayout>
#include <QScreen>
#include <QStyle>
#include <QWindow>
#include <algorithm>
#include <utility>

namespace pelikor::app {

TitledMessageBox::TitledMessageBox(Icon icon, const QString& title, const QString& text, QWidget* parent)
    : QMessageBox(icon, title, text, QMessageBox::Ok, parent) {}

int TitledMessageBox::TitleBarWidth() const {
  QFont bold = font();
  bold.setBold(true);
  const int button = style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, this);
  return QFontMetrics(bold).horizontalAdvance(windowTitle()) + 5 * button;
}

void TitledMessageBox::showEvent(QShowEvent* e) {
  QMessageBox::showEvent(e);
  FitTitle();
  if (centred_) Centre();
}

bool TitledMessageBox::event(QEvent* e) {
  // By the first paint the window manager has framed the box: centre it
  // again, in case the frame is not the one guessed.
  if (e->type() == QEvent::Paint && centred_ && std::exchange(first_paint_, false)) Centre();
  const bool result = QMessageBox::event(e);
  // QMessageBox fixes its size anew on every layout request once shown
  // (before that, the size is not yet its own).
  if (e->type() == QEvent::LayoutRequest && isVisible()) FitTitle();
  return result;
}

void TitledMessageBox::FitTitle() {
  // The size QMessageBox chose, not the current one: a window manager may
  // still report a size from before the box was shown.
  const QSize chosen = minimumSize();
  const int width = TitleBarWidth();
  if (chosen.width() >= width) return;
  const int height = layout() && layout()->hasHeightForWidth() ? layout()->totalHeightForWidth(width) : 0;
  setFixedSize(width, std::max(height, chosen.height()));
}

QMargins TitledMessageBox::FrameMargins() const {
  if (const QWindow* own = windowHandle(); own && !own->frameMargins().isNull()) return own->frameMargins();
  for (const QWindow* w : QGuiApplication::topLevelWindows())
    if (w != windowHandle() && w->isVisible() && !w->frameMargins().isNull()) return w->frameMargins();
  return {};
}

void TitledMessageBox::Centre() {
  const QScreen* screen = QGuiApplication::primaryScreen();
  if (!screen) return;
  const QMargins frame = FrameMargins();
  // The size the box is bound to, whatever the window manager last reported.
  const QSize own = size().expandedTo(minimumSize()).boundedTo(maximumSize());
  QRect outer(QPoint(), own.grownBy(frame));
  outer.moveCenter(screen->availableGeometry().center());
  // setGeometry places the box itself, not its frame: the same on every platform.
  const QRect inner(outer.topLeft() + QPoint(frame.left(), frame.top()), own);
  if (inner != geometry()) setGeometry(inner);
}

}  // namespace pelikor::app
