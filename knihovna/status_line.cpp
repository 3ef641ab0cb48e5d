/*
 * Puts each message into the label, then restyles it from the error flag, which must be set first.
 */
#include "knihovna/status_line.h"

#include <QLabel>

#include "knihovna/mark_colours.h"

namespace pelikor::knihovna {

void StatusLine::ShowInfo(const QString& text) {
  label_->setText(text);
  is_error_ = false;
  Recolour();
}

void StatusLine::ShowError(const QString& text) {
  if (text.isEmpty()) return;
  label_->setText(text);
  is_error_ = true;
  Recolour();
}

QString StatusLine::text() const { return label_->text(); }

void StatusLine::Recolour() {
  const QColor error = MarkColoursOn(label_->window()->palette().color(QPalette::Window)).failed;
  // An empty style sheet gives the label its palette's colour back after an error.
  label_->setStyleSheet(is_error_ ? QStringLiteral("color: ") + error.name() + QLatin1Char(';') : QString());
}

}  // namespace pelikor::knihovna
