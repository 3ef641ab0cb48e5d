#include "app/tupdown.h"

#include <QKeyEvent>

#include <algorithm>

namespace pelikor::app {

TUpDown::TUpDown(QWidget* parent) : QWidget(parent), up_(new QToolButton(this)), down_(new QToolButton(this)) {
  setFocusPolicy(Qt::NoFocus);
  for (QToolButton* b : {up_, down_}) {
    b->setFocusPolicy(Qt::NoFocus);
    b->setAutoRepeat(true);
    b->setAutoRaise(false);
  }
  up_->setArrowType(Qt::UpArrow);
  down_->setArrowType(Qt::DownArrow);
  up_->setObjectName("UpArrow");
  down_->setObjectName("DownArrow");
  connect(up_, &QToolButton::clicked, this, [this] { stepBy(1); });
  connect(down_, &QToolButton::clicked, this, [this] { stepBy(-1); });
}

void TUpDown::attachTo(QLineEdit* edit) {
  if (associate_) associate_->removeEventFilter(this);
  associate_ = edit;
  if (associate_) associate_->installEventFilter(this);
  showPosition();
}

void TUpDown::setAssociate(const QString& name) {
  // Finds only a sibling that already exists, so the edit box must be created and named first;
  // otherwise nothing is attached.
  attachTo(parentWidget() ? parentWidget()->findChild<QLineEdit*>(name, Qt::FindDirectChildrenOnly) : nullptr);
}

void TUpDown::setMin(int v) {
  min_ = v;
  setPosition(position_);
}

void TUpDown::setMax(int v) {
  max_ = v;
  setPosition(position_);
}

void TUpDown::setPosition(int v) {
  // clamp needs ordered bounds, so a maximum below the minimum counts as the minimum: with 5 and 3
  // the result is 5.
  v = std::clamp(v, min_, std::max(min_, max_));
  if (v == position_) return;
  position_ = v;
  showPosition();
  emit positionChanged(position_);
}

void TUpDown::showPosition() {
  if (associate_) associate_->setText(QString::number(position_));
}

void TUpDown::resizeEvent(QResizeEvent*) {
  const int upper = height() / 2;
  up_->setGeometry(0, 0, width(), upper);
  // The lower button takes the odd pixel: a height of 25 gives 12 and 13.
  down_->setGeometry(0, upper, width(), height() - upper);
}

bool TUpDown::eventFilter(QObject* watched, QEvent* e) {
  if (watched == associate_ && e->type() == QEvent::KeyPress) {
    const int key = static_cast<QKeyEvent*>(e)->key();
    if (key == Qt::Key_Up || key == Qt::Key_Down) {
      stepBy(key == Qt::Key_Up ? 1 : -1);
      return true;
    }
  }
  return QWidget::eventFilter(watched, e);
}

}  // namespace pelikor::app
