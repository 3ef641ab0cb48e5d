#pragma once
// The window's status line: the one message shown at a time, and whether it
// is an error, drawn in the error colour of the window's palette. Every part
// of the window says how its action went here.

#include <QString>

class QLabel;

namespace pelikor::knihovna {

class StatusLine {
 public:
  // label: set once the window's form is made, before anything is said.
  void SetLabel(QLabel* label) { label_ = label; }

  void ShowInfo(const QString& text);
  // An empty text says nothing and leaves the message as it is.
  void ShowError(const QString& text);
  [[nodiscard]] QString text() const;
  [[nodiscard]] bool isError() const { return is_error_; }
  // After a new palette (a dark one, say): an error shown takes its colour.
  void Recolour();

 private:
  QLabel* label_ = nullptr;
  bool is_error_ = false;
};

}  // namespace pelikor::knihovna
