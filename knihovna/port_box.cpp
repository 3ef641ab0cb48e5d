#include "knihovna/port_box.h"

#include <QAbstractItemView>
#include <QFileInfo>
#include <QLineEdit>

#include "knihovna/display_text.h"
#include "knihovna/library_texts.h"
#include "wording/escaped.h"
#include "wording/messages.h"

namespace pelikor::knihovna {

namespace {

constexpr int kPathRole = Qt::UserRole;
constexpr int kStableRole = Qt::UserRole + 1;
const QString kSeparator = QStringLiteral(" – ");

}  // namespace

PortBox::PortBox(QWidget* parent) : QComboBox(parent) {
  setEditable(true);
  // What is typed is a name to open, not a new entry of the list.
  setInsertPolicy(QComboBox::NoInsert);
  connect(this, &QComboBox::activated, this, [this] { lineEdit()->setCursorPosition(0); });
  setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
  setMinimumContentsLength(44);
}

QString PortBox::Label(const PortInfo& port) {
  // An adapter names itself as it likes: one line, every control shown.
  QString description = UiText(wording::EscapedText(PortDescription(port)));
  // Connecting there would write to the kernel's own terminal.
  if (port.console)
    description = description.isEmpty() ? UiText(wording::msg::kPortConsole)
                                        : description + QStringLiteral(", ") + UiText(wording::msg::kPortConsole);
  const QString path = UiText(wording::EscapedText(port.path));
  return description.isEmpty() ? path : path + kSeparator + description;
}

QString PortBox::text() const {
  const QString shown = currentText();
  const int at = findText(shown, Qt::MatchExactly);
  if (at >= 0) return itemData(at, kPathRole).toString();
  // A label edited after the description: the path is what opens.
  const int cut = shown.indexOf(kSeparator);
  return (cut >= 0 ? shown.left(cut) : shown).trimmed();
}

int PortBox::IndexNaming(const QString& name) const {
  if (name.isEmpty()) return -1;
  for (int i = 0; i < count(); ++i)
    if (itemData(i, kPathRole).toString() == name || itemData(i, kStableRole).toString() == name) return i;
  return -1;
}

void PortBox::setText(const QString& name) {
  const int at = IndexNaming(name.trimmed());
  if (at >= 0) {
    setCurrentIndex(at);
    setEditText(itemText(at));
  } else {
    setCurrentIndex(-1);
    setEditText(name);
  }
  // The path first: a long label would otherwise show only its end.
  lineEdit()->setCursorPosition(0);
}

void PortBox::SetPorts(const std::vector<PortInfo>& ports, const QString& absent) {
  const QString chosen = text();
  const bool was_absent = !absent.isEmpty() && chosen == absent;
  const QSignalBlocker quiet(this);
  clear();
  bool absent_found = false;
  for (const PortInfo& p : ports) {
    addItem(Label(p));
    setItemData(count() - 1, QString::fromStdString(p.path), kPathRole);
    setItemData(count() - 1, QString::fromStdString(StableName(p)), kStableRole);
    setItemData(count() - 1, UiText(wording::EscapedText(StableName(p))), Qt::ToolTipRole);
    if (HasName(p, absent.toStdString())) absent_found = true;
  }
  if (!absent.isEmpty() && !absent_found) {
    // Not every port that opens is one the source lists (a link, a pseudo
    // terminal): only a name that is not there at all is called absent.
    addItem(QFileInfo::exists(absent) ? absent : absent + kSeparator + UiText(text::kPortAbsent));
    setItemData(count() - 1, absent, kPathRole);
    setItemData(count() - 1, absent, kStableRole);
  }
  // The remembered adapter, back: the choice follows it to its new path.
  setText(was_absent && absent_found ? absent : chosen);
  // The list shows whole labels, however narrow the box.
  view()->setMinimumWidth(view()->sizeHintForColumn(0) + 2 * view()->frameWidth() + 8);
}

void PortBox::showPopup() {
  // Whoever listens lists the ports again first: events can be lost.
  emit ListOpening();
  QComboBox::showPopup();
}

}  // namespace pelikor::knihovna
