#include "knihovna/slot_clipboard.h"

#include <QStringList>

#include "knihovna/slot_text.h"
#include "slots/entry_gate.h"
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
// between them, a slot a line. Typed or edited by anyone, so each line goes
// through the entry gate: the good ones are taken, each bad one named by its
// line (entry) and, where it gives one, its position.
PastedSlots SlotsFromText(const QString& text) {
  PastedSlots pasted;
  int index = 0;
  for (const QString& line : text.split('\n', Qt::SkipEmptyParts)) {
    const int entry = index++;
    const QStringList parts = QString(line).remove('\r').split('\t');
    bool number = false;
    const int position = parts.size() == 3 ? parts[0].toInt(&number) : -1;
    if (!number) {
      EntryRefusal r;
      r.field = EntryField::kEntry;
      r.fault = EntryFault::kNotAnEntry;
      pasted.refused.push_back(Placed(r, -1, entry));
      continue;
    }
    const int named = position >= 0 && position < kSlotCount ? position : -1;
    auto description = GateDescriptionText(parts[1].toStdString());
    if (!description) {
      pasted.refused.push_back(Placed(description.error(), named, entry));
      continue;
    }
    // An empty data cell is the blank message, as typed into the table.
    auto message = parts[2].trimmed().isEmpty() ? Result<Message, EntryRefusal>(Message{0xF0, 0xF7})
                                                : GateMessageHex(parts[2].toStdString());
    if (!message) {
      pasted.refused.push_back(Placed(message.error(), named, entry));
      continue;
    }
    pasted.entries.push_back({*description, *message});
  }
  return pasted;
}

}  // namespace

PastedSlots SlotsFromMime(const QMimeData& data) {
  if (!data.hasFormat(kSlotsMimeType)) return data.hasText() ? SlotsFromText(data.text()) : PastedSlots{};
  PastedSlots pasted;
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
    pasted.entries.push_back({description, *message});
  }
  return pasted;
}

}  // namespace pelikor::knihovna
