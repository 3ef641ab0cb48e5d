/*
 * Gives the table's line editors a validator and keeps an editor open while its text is
 * unfinished. QLineEdit asks validate about the whole text at each change: Invalid is not let in,
 * Intermediate stays but cannot be committed. When the user tries to leave such a text,
 * eventFilter fetches the reason from PendingReason and passes it to the shared report callback.
 */
#include "knihovna/field_editing.h"

#include <QKeyEvent>
#include <QLineEdit>

#include "knihovna/slot_table_model.h"
#include "knihovna/slot_text.h"
#include "knihovna/display_text.h"

namespace pelikor::knihovna {

FieldValidator::FieldValidator(Field field, RefusalReport report, QObject* parent)
    : QValidator(parent), field_(field), report_(std::move(report)) {}

QValidator::State FieldValidator::validate(QString& input, int&) const {
  const std::string typed = input.toStdString();
  const auto problem = field_ == Field::kDescription ? DescriptionTypingProblem(typed) : DataTypingProblem(typed);
  if (problem) {
    if (report_) report_(UiText(ProblemText(*problem)));
    return Invalid;
  }
  // Only data can be half typed: a byte whose second digit is still to come passes the typing
  // rules but is no message yet.
  if (field_ == Field::kData && !MessageFromText(typed)) return Intermediate;
  return Acceptable;
}

QString FieldValidator::PendingReason(const QString& input) const {
  // A description is never Intermediate in validate, so it has no reason to give.
  if (field_ != Field::kData) return {};
  auto message = MessageFromText(input.toStdString());
  return message ? QString() : UiText(ProblemText(message.error()));
}

FieldDelegate::FieldDelegate(RefusalReport report, QObject* parent)
    : QStyledItemDelegate(parent), report_(std::move(report)) {}

QWidget* FieldDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                                     const QModelIndex& index) const {
  QWidget* w = QStyledItemDelegate::createEditor(parent, option, index);
  auto* edit = qobject_cast<QLineEdit*>(w);
  // An editor that is not a line edit goes back as the base made it, without a validator.
  if (!edit) return w;
  const auto field = index.column() == SlotTableModel::kDescription ? FieldValidator::Field::kDescription
                                                                    : FieldValidator::Field::kData;
  // The editor owns the validator, which is destroyed with it.
  edit->setValidator(new FieldValidator(field, report_, edit));
  // The option is const, so a copy takes the cell's own font from the model.
  QStyleOptionViewItem styled = option;
  initStyleOption(&styled, index);
  edit->setFont(styled.font);
  return edit;
}


bool FieldDelegate::eventFilter(QObject* editor, QEvent* event) {
  auto* edit = qobject_cast<QLineEdit*>(editor);
  // Leaving the editor would drop an entry that cannot be taken yet: it
  // stays open, with the reason, for the user to finish or Escape.
  if (edit && event->type() == QEvent::FocusOut && !edit->hasAcceptableInput()) {
    if (const auto* v = qobject_cast<const FieldValidator*>(edit->validator()); v && report_)
      report_(v->PendingReason(edit->text()));
    // Swallowing the event keeps the base filter from closing the editor.
    return true;
  }
  // Only the reason is said here; the key still goes on to the base filter.
  if (edit && event->type() == QEvent::KeyPress && !edit->hasAcceptableInput()) {
    const int key = static_cast<QKeyEvent*>(event)->key();
    const bool commits = key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Tab || key == Qt::Key_Backtab;
    if (commits)
      if (const auto* v = qobject_cast<const FieldValidator*>(edit->validator()); v && report_)
        report_(v->PendingReason(edit->text()));
  }
  return QStyledItemDelegate::eventFilter(editor, event);
}

}  // namespace pelikor::knihovna
