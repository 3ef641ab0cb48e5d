#include "app/message_boxes.h"

#include <QCoreApplication>
#include <QFileInfo>

#include "app/titled_message_box.h"

namespace pelikor::app {

QString ApplicationTitle() { return QFileInfo(QCoreApplication::applicationFilePath()).completeBaseName(); }

QString ErrorReportText(const QString& message) {
  // A text ending in "!" (code 33, below the full stop's 46) stays as it is; the empty test comes
  // first because back() needs a character.
  if (!message.isEmpty() && message.back().unicode() > u'.') return message + u'.';
  return message;
}

namespace {

TitledMessageBox* MakeBox(QWidget* owner, QMessageBox::Icon icon, const QString& text) {
  auto* box = new TitledMessageBox(icon, ApplicationTitle(), text, owner);
  // The Show functions delete the box after exec(), so closing must not delete it too.
  box->setAttribute(Qt::WA_DeleteOnClose, false);
  // Device replies are shown as sent; a '<' must not turn them into markup.
  box->setTextFormat(Qt::PlainText);
  box->setDefaultButton(QMessageBox::Ok);
  box->setEscapeButton(QMessageBox::Ok);
  box->setWindowModality(Qt::ApplicationModal);
  return box;
}

}  // namespace

QMessageBox* MakeMessageBox(const QString& text) {
  TitledMessageBox* box = MakeBox(nullptr, QMessageBox::NoIcon, text);
  box->setCentredOnScreen(true);
  return box;
}

QMessageBox* MakeErrorReport(QWidget* owner, const QString& message) {
  return MakeBox(owner, QMessageBox::Critical, ErrorReportText(message));
}

void ShowMessageBox(const QString& text) {
  QMessageBox* box = MakeMessageBox(text);
  box->exec();
  delete box;
}

void ShowErrorReport(QWidget* owner, const QString& message) {
  QMessageBox* box = MakeErrorReport(owner, message);
  box->exec();
  delete box;
}

}  // namespace pelikor::app
