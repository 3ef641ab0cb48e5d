#pragma once
// Typing into the table: a line editor per cell that refuses, keystroke by
// keystroke, what the write rules refuse, and says why.

#include <QStyledItemDelegate>
#include <QValidator>

#include <functional>

namespace pelikor::knihovna {

using RefusalReport = std::function<void(const QString& reason)>;

class FieldValidator : public QValidator {
  Q_OBJECT

 public:
  enum class Field { kDescription, kData };
  FieldValidator(Field field, RefusalReport report, QObject* parent = nullptr);
  // Invalid (with the reason reported) for text the rules refuse; data with
  // a digit still unpaired is Intermediate.
  State validate(QString& input, int& pos) const override;
  // The reason an Intermediate text cannot be taken yet.
  [[nodiscard]] QString PendingReason(const QString& input) const;

 private:
  Field field_;
  RefusalReport report_;
};

class FieldDelegate : public QStyledItemDelegate {
 public:
  FieldDelegate(RefusalReport report, QObject* parent = nullptr);
  QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override;

 protected:
  // An unfinished entry is kept open on Enter, Tab or the loss of focus,
  // and the reason said.
  bool eventFilter(QObject* editor, QEvent* event) override;

 private:
  RefusalReport report_;
};

}  // namespace pelikor::knihovna
