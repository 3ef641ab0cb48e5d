#pragma once
// What a drag between the collection panel and the slot table carries, in
// formats of the window's own: collection messages onto slot rows, slots
// onto the panel.

#include <QMimeData>

#include <string>
#include <vector>

#include "slots/slot_transfer.h"

namespace pelikor::knihovna {

inline constexpr char kCollectionMimeType[] = "application/x-pelikor-sbirka";
inline constexpr char kTableSlotsMimeType[] = "application/x-pelikor-table-slots";

struct DraggedMessage {
  // As the collection (or another program) gave them: the entry gate
  // decides what of them may go into a slot.
  Message bytes;     // one whole SysEx message, at most 16 bytes, from the collection
  std::string name;  // Windows-1250, at most 16 characters, from the collection
  friend bool operator==(const DraggedMessage&, const DraggedMessage&) = default;
};

struct DraggedSlot {
  int position = 0;
  bool on_device = false;  // as the device holds it, read or written and verified
  SlotImage image;         // as the table shows it: a 16-byte description
  friend bool operator==(const DraggedSlot&, const DraggedSlot&) = default;
};

void PutMessages(QMimeData& data, const std::vector<DraggedMessage>& messages);
// Empty when the data has none, or any of them is not a message of at most
// 16 bytes with a name of at most 16 bytes.
[[nodiscard]] std::vector<DraggedMessage> MessagesFrom(const QMimeData& data);

void PutTableSlots(QMimeData& data, const std::vector<DraggedSlot>& dragged);
// Empty when the data has none, or any of them is malformed.
[[nodiscard]] std::vector<DraggedSlot> TableSlotsFrom(const QMimeData& data);

}  // namespace pelikor::knihovna
