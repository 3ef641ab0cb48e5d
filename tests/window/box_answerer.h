#pragma once
// Answers the modal boxes a handler opens, in order, after letting the test
// look at each one (and at the window behind it) while it is open.

#include <QApplication>
#include <QMessageBox>
#include <QTimer>
#include <QtTest>

#include <deque>
#include <functional>

class BoxAnswerer : public QObject {
 public:
  struct Seen {
    QString title, text;
    QMessageBox::Icon icon;
  };
  using Look = std::function<void(QMessageBox*)>;

  BoxAnswerer() {
    timer_.setInterval(5);
    connect(&timer_, &QTimer::timeout, this, [this] { Poll(); });
    timer_.start();
  }

  // The next box is looked at with look, then closed with key.
  void Expect(Look look = {}, Qt::Key key = Qt::Key_Return) { looks_.push_back({std::move(look), key}); }

  std::vector<Seen> seen;

 private:
  void Poll() {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    if (!box || box->property("answered").toBool()) return;
    box->setProperty("answered", true);
    seen.push_back({box->windowTitle(), box->text(), box->icon()});
    auto [look, key] = looks_.empty() ? std::pair<Look, Qt::Key>{{}, Qt::Key_Return} : looks_.front();
    if (!looks_.empty()) looks_.pop_front();
    if (look) look(box);
    QTest::keyClick(box, key);
  }

  QTimer timer_;
  std::deque<std::pair<Look, Qt::Key>> looks_;
};
