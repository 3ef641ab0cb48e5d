#pragma once
// An up-down control: two arrow buttons attached to an edit box, which they
// keep showing the position. Steps are always 1, also when held; it never wraps.
// With the focus in the attached box, the Up and Down keys step too.

#include <QLineEdit>
#include <QToolButton>
#include <QWidget>

namespace pelikor::app {

class TUpDown : public QWidget {
  Q_OBJECT
  Q_PROPERTY(int min READ min WRITE setMin)
  Q_PROPERTY(int max READ max WRITE setMax)
  Q_PROPERTY(int position READ position WRITE setPosition NOTIFY positionChanged)
  // The object name of the sibling edit box to attach, as the window's description gives it.
  Q_PROPERTY(QString associate READ associateName WRITE setAssociate)

 public:
  explicit TUpDown(QWidget* parent = nullptr);

  // Writes the position into edit now and on every change; watches its arrow keys.
  void attachTo(QLineEdit* edit);
  QString associateName() const { return associate_ ? associate_->objectName() : QString(); }
  void setAssociate(const QString& name);

  int min() const { return min_; }
  int max() const { return max_; }
  int position() const { return position_; }
  void setMin(int v);
  void setMax(int v);
  // Clamped to [min, max]; out-of-range values do not wrap.
  void setPosition(int v);
  void stepBy(int steps) { setPosition(position_ + steps); }

  QToolButton* upButton() const { return up_; }
  QToolButton* downButton() const { return down_; }

 signals:
  void positionChanged(int position);

 protected:
  void resizeEvent(QResizeEvent* e) override;
  bool eventFilter(QObject* watched, QEvent* e) override;

 private:
  void showPosition();

  QToolButton* up_;
  QToolButton* down_;
  QLineEdit* associate_ = nullptr;
  int min_ = 0;
  int max_ = 100;
  int position_ = 0;
};

}  // namespace pelikor::app
