#pragma once
// What each of the library window's controllers has: the window's form,
// the status line it says how its actions went in, and a signal for the
// window, which enables the actions.

#include <QObject>
#include <QString>

#include "knihovna/status_line.h"

namespace Ui {
class LibraryWindow;
}

namespace pelikor::knihovna {

class WindowController : public QObject {
  Q_OBJECT

 public:
  WindowController(Ui::LibraryWindow& ui, StatusLine& status) : ui_(&ui), status_(status) {}

 signals:
  // Something the actions' enabling depends on changed.
  void StateChanged();

 protected:
  void ShowInfo(const QString& text) { status_.ShowInfo(text); }
  void ShowError(const QString& text) { status_.ShowError(text); }
  void UpdateActions() { emit StateChanged(); }

  Ui::LibraryWindow* ui_;
  StatusLine& status_;
};

}  // namespace pelikor::knihovna
