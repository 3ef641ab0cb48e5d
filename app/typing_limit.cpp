#include "app/typing_limit.h"

#include <algorithm>

namespace pelikor::app {

namespace {

// QLineEdit's maxLength when none is set.
constexpr int kNoMaxLength = 32767;

}  // namespace

TypingLimit::TypingLimit(QLineEdit* edit, int limit, const QValidator* inner)
    : QValidator(edit), limit_(limit), inner_(inner), before_(edit->text()) {
  // textChanged comes after validation, so before_ is the text an edit started from.
  connect(edit, &QLineEdit::textChanged, this, [this](const QString& text) { before_ = text; });
}

QValidator::State TypingLimit::validate(QString& input, int& pos) const {
  const qsizetype allowed = std::max<qsizetype>(limit_, before_.size());
  if (input.size() > allowed) {
    // The inserted text ends at the cursor; its tail goes, as with maxLength.
    const qsizetype from = std::max<qsizetype>(0, pos - (input.size() - allowed));
    input.remove(from, pos - from);
    pos = static_cast<int>(from);
    // Refusing, rather than handing back the old text, keeps the undo history.
    if (input.size() > allowed || input == before_) return Invalid;
  }
  return inner_ ? inner_->validate(input, pos) : Acceptable;
}

void TypingLimit::fixup(QString& input) const {
  if (inner_) inner_->fixup(input);
}

void MoveLengthLimitsToTyping(QWidget* window) {
  for (QLineEdit* edit : window->findChildren<QLineEdit*>()) {
    if (edit->maxLength() >= kNoMaxLength) continue;
    edit->setValidator(new TypingLimit(edit, edit->maxLength(), edit->validator()));
    edit->setMaxLength(kNoMaxLength);
  }
}

void SetProgramText(QLineEdit* edit, const QString& text) {
  const QValidator* validator = edit->validator();
  edit->setValidator(nullptr);
  edit->setText(text);
  edit->setValidator(validator);
}

}  // namespace pelikor::app
