/*
 * Packs dragged messages and slots into a QMimeData as text and reads them back. Each item is one
 * line of fields parted by single spaces, its byte strings written as hex. The readers accept a
 * payload whole or not at all: one malformed line makes the result empty, so a drop is never half
 * applied.
 */
#include "knihovna/collection_mime.h"

#include <QByteArrayList>

#include <cctype>

#include "slots/slot_address.h"

namespace pelikor::knihovna {

namespace {

QByteArray Hex(const std::string& bytes) { return QByteArray::fromStdString(bytes).toHex(); }
QByteArray Hex(const Message& bytes) {
  return QByteArray(reinterpret_cast<const char*>(bytes.data()), static_cast<qsizetype>(bytes.size())).toHex();
}

// Hex pairs only: fromHex would skip anything else without a word.
bool IsHex(const QByteArray& text) {
  // Empty text passes, so an empty name survives the trip: its line ends in the space and still
  // splits into two parts.
  if (text.size() % 2 != 0) return false;
  for (const char c : text)
    if (!std::isxdigit(static_cast<unsigned char>(c))) return false;
  return true;
}

Message BytesOf(const QByteArray& hex) {
  const QByteArray raw = QByteArray::fromHex(hex);
  return Message(raw.begin(), raw.end());
}

}  // namespace

void PutMessages(QMimeData& data, const std::vector<DraggedMessage>& messages) {
  QByteArrayList lines;
  // Hex digits contain neither a space nor a newline, so both separators stay unambiguous whatever
  // the name holds. Bytes F0 F7 named "A" become "f0f7 41".
  for (const DraggedMessage& m : messages) lines << Hex(m.bytes) + ' ' + Hex(m.name);
  data.setData(kCollectionMimeType, lines.join('\n'));
}

std::vector<DraggedMessage> MessagesFrom(const QMimeData& data) {
  std::vector<DraggedMessage> messages;
  if (!data.hasFormat(kCollectionMimeType)) return messages;
  for (const QByteArray& line : data.data(kCollectionMimeType).split('\n')) {
    const QByteArrayList parts = line.split(' ');
    // An empty payload splits into one empty line, which has a single part and so ends here too.
    if (parts.size() != 2 || !IsHex(parts[0]) || !IsHex(parts[1])) return {};
    DraggedMessage m{BytesOf(parts[0]), QByteArray::fromHex(parts[1]).toStdString()};
    messages.push_back(std::move(m));
  }
  return messages;
}

void PutTableSlots(QMimeData& data, const std::vector<DraggedSlot>& dragged) {
  QByteArrayList lines;
  for (const DraggedSlot& s : dragged)
    lines << QByteArray::number(s.position) + ' ' + (s.on_device ? "1" : "0") + ' ' + Hex(s.image.description) +
                 ' ' + Hex(s.image.message);
  data.setData(kTableSlotsMimeType, lines.join('\n'));
}

std::vector<DraggedSlot> TableSlotsFrom(const QMimeData& data) {
  std::vector<DraggedSlot> dragged;
  if (!data.hasFormat(kTableSlotsMimeType)) return dragged;
  for (const QByteArray& line : data.data(kTableSlotsMimeType).split('\n')) {
    const QByteArrayList parts = line.split(' ');
    bool number = false;
    // The count is tested first because the other tests index into parts.
    if (parts.size() != 4 || !IsHex(parts[2]) || !IsHex(parts[3])) return {};
    const int position = parts[0].toInt(&number);
    if (!number || position < 0 || position >= kSlotCount || (parts[1] != "0" && parts[1] != "1")) return {};
    DraggedSlot s{position, parts[1] == "1", {QByteArray::fromHex(parts[2]).toStdString(), BytesOf(parts[3])}};
    // Lengths are checked on the decoded bytes; the description must fit exactly, the message may
    // be shorter.
    if (s.image.description.size() != std::size_t{kDescriptionLength} || s.image.message.size() > std::size_t{kMessageLength}) return {};
    dragged.push_back(std::move(s));
  }
  return dragged;
}

}  // namespace pelikor::knihovna
