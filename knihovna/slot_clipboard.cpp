#include "knihovna/slot_clipboard.h"

#include <QStringList>

#include "knihovna/slot_text.h"
#include "slots/slot_address.h"
#include "slots/slot_text_codec.h"

namespace pelikor::knihovna {

namespace {

QString Hex(const std::string& bytes) { return QString::fromLatin1(QByteArray::fromStdString(bytes).toHex()); }

}  // namespace

std::unique_ptr<QMimeData> SlotsToMime(const std::vector<PlacedSlot>& entries) {
  QStringList own;
  QStringList plain;
  for (const PlacedSlot& s : entries) {
    const std::string message(s.cells.message->begin(), s.cells.message->end());
    own << Hex(*s.cells.description) + ' ' + Hex(message);
    plain << QString::number(s.position) + '\t' + QString::fromStdString(DescriptionText(*s.cells.description)) +
                 '\t' + QString::fromStdString(MessageText(*s.cells.message));
  }
  auto data = std::make_unique<QMimeData>();
  data->setData(kSlotsMimeType, own.join('\n').toLatin1());
  data->setText(plain.join('\n') + '\n');
  return data;
}

namespace {

// The text form SlotsToMime writes: position, description, data, a tab
// between them, a slot a line. Typed or edited by anyone, so each field is
// held to the entry rules.
std::vector<SlotCells> SlotsFromText(const QString& text) {
  std::vector<SlotCells> entries;
  for (const QString& line : text.split('\n', Qt::SkipEmptyParts)) {
    const QStringList parts = QString(line).remove('\r').split('\t');
    bool number = false;
    if (parts.size() != 3 || (parts[0].toInt(&number), !number)) return {};
    auto description = DescriptionFromText(parts[1].toStdString());
    auto message = MessageFromText(parts[2].toStdString());
    if (!description || !message) return {};
    entries.push_back({*description, *message});
  }
  return entries;
}

}  // namespace

std::vector<SlotCells> SlotsFromMime(const QMimeData& data) {
  std::vector<SlotCells> entries;
  if (!data.hasFormat(kSlotsMimeType)) return data.hasText() ? SlotsFromText(data.text()) : entries;
  for (const QByteArray& line : data.data(kSlotsMimeType).split('\n')) {
    const QList<QByteArray> parts = line.split(' ');
    if (parts.size() != 2) return {};
    const std::string description = QByteArray::fromHex(parts[0]).toStdString();
    // Copied from the table as it was, which may hold what a device held
    // but no entry could make: taken as bytes, not as an entry.
    auto message = ParseMessageHex(parts[1].toStdString());
    if (parts[0].size() != 2 * kDescriptionLength || description.size() != kDescriptionLength ||
        !DescriptionField(description) || !message)
      return {};
    entries.push_back({description, *message});
  }
  return entries;
}

}  // namespace pelikor::knihovna
