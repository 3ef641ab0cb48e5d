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

std::vector<SlotCells> SlotsFromMime(const QMimeData& data) {
  std::vector<SlotCells> entries;
  if (!data.hasFormat(kSlotsMimeType)) return entries;
  for (const QByteArray& line : data.data(kSlotsMimeType).split('\n')) {
    const QList<QByteArray> parts = line.split(' ');
    if (parts.size() != 2) return {};
    const std::string description = QByteArray::fromHex(parts[0]).toStdString();
    auto message = MessageFromText(parts[1].toStdString());
    if (parts[0].size() != 2 * kDescriptionLength || description.size() != kDescriptionLength ||
        !DescriptionField(description) || !message)
      return {};
    entries.push_back({description, *message});
  }
  return entries;
}

}  // namespace pelikor::knihovna
