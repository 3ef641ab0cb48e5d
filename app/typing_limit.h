#pragma once
// A box's length limit that holds for what the user types, pastes or drops,
// never for text the program shows. QLineEdit's own maxLength cuts both, and
// a read slot's data can be longer than a user may type (a reply of 300 takes
// three digits).

#include <QLineEdit>
#include <QString>
#include <QValidator>

namespace pelikor::app {

class TypingLimit : public QValidator {
  Q_OBJECT

 public:
  // Limits what the user can make of edit's text to limit characters; inner,
  // if not null, then judges the text as before. Follows edit's text so as to
  // know what each edit started from.
  TypingLimit(QLineEdit* edit, int limit, const QValidator* inner);

  [[nodiscard]] int limit() const { return limit_; }

  // As maxLength does, what is typed or pasted is cut where the text reaches
  // the limit. A text already over the limit (set by the program) cannot grow,
  // only shrink. An edit of which nothing fits is refused.
  State validate(QString& input, int& pos) const override;
  void fixup(QString& input) const override;

 private:
  int limit_;
  const QValidator* inner_;
  QString before_;
};

// Every line edit under window whose maxLength is set (form1.ui gives the
// limits) gets that limit as a TypingLimit instead, wrapping the validator it
// already has; its maxLength is lifted.
void MoveLengthLimitsToTyping(QWidget* window);

// Sets edit's text as the program does: no limit and no character check of
// the box applies to it.
void SetProgramText(QLineEdit* edit, const QString& text);

}  // namespace pelikor::app
