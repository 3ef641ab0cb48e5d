#include "app/window_ui.h"

#include <QFile>

#include "app/message_boxes.h"
#include "app/typing_limit.h"
#include "core/cp1250.h"

namespace pelikor::app {

using pelikor::Box;

namespace {

QString FromDevice(std::string_view bytes) {
  return QString::fromStdString(pelikor::Cp1250ToUtf8ForDisplay(bytes));
}

QString FromUtf8(std::string_view utf8) { return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size())); }

}  // namespace

WindowUi::WindowUi(QWidget* owner, QLineEdit* port, QLineEdit* description, QLineEdit* data, QLineEdit* position,
                   BoxHooks hooks)
    : owner_(owner), port_(port), description_(description), data_(data), position_(position), hooks_(std::move(hooks)) {}

QLineEdit* WindowUi::Edit(Box box) const {
  switch (box) {
    case Box::kPort: return port_;
    case Box::kDescription: return description_;
    case Box::kData: return data_;
    case Box::kPosition: return position_;
  }
  // Reached only for a value with no case above; the function must still return a box.
  return port_;
}

std::optional<std::string> WindowUi::BoxText(Box box) {
  const QString text = Edit(box)->text();
  // A port is a file system path, not device text.
  if (box == Box::kPort) return QFile::encodeName(text).toStdString();
  // The result is empty if the text does not convert, so callers must test it before use.
  return pelikor::Utf8ToCp1250(text.toStdString());
}

// The validator is off while the text is set, so a long reply is not held to the typing limit.
void WindowUi::SetBoxText(Box box, std::string_view bytes) { SetProgramText(Edit(box), FromDevice(bytes)); }

void WindowUi::Modal(const std::function<void()>& show) {
  if (hooks_.opening) hooks_.opening();
  // Blocks until the box is closed, so the second hook runs only then.
  show();
  if (hooks_.closed) hooks_.closed();
}

void WindowUi::ShowMessage(std::string_view utf8) { Modal([&] { ShowMessageBox(FromUtf8(utf8)); }); }

void WindowUi::ShowReply(std::string_view bytes) { Modal([&] { ShowMessageBox(FromDevice(bytes)); }); }

void WindowUi::ReportError(std::string_view utf8) { Modal([&] { ShowErrorReport(owner_, FromUtf8(utf8)); }); }

}  // namespace pelikor::app
