#include "slots/entry_gate.h"

#include <set>

#include "core/cp1250.h"
#include "core/sysex_check.h"
#include "slots/read_end.h"
#include "slots/slot_address.h"
#include "slots/slot_text_codec.h"

namespace pelikor {

namespace {

EntryRefusal Refusal(EntryField field, EntryFault fault, int offset, std::string given) {
  EntryRefusal r;
  r.field = field;
  r.fault = fault;
  r.offset = offset;
  r.given = std::move(given);
  return r;
}

std::string Hex(std::span<const std::uint8_t> bytes) { return FormatMessageHex(bytes, HexSpacing::kBetweenBytes); }

std::string HexOfField(std::string_view field) {
  return Hex({reinterpret_cast<const std::uint8_t*>(field.data()), field.size()});
}

EntryFault FaultOf(SysexFault f) {
  switch (f) {
    case SysexFault::kNoStart: return EntryFault::kMessageNoStart;
    case SysexFault::kDataByte: return EntryFault::kMessageDataByte;
    case SysexFault::kTooLong: return EntryFault::kMessageTooLong;
    case SysexFault::kNoEnd: return EntryFault::kMessageNoEnd;
    case SysexFault::kAfterEnd: return EntryFault::kMessageAfterEnd;
  }
  return EntryFault::kMessageNoStart;
}

EntryFault FaultOf(DescriptionErrc code) {
  switch (code) {
    case DescriptionErrc::kNotCp1250: return EntryFault::kDescriptionNotCp1250;
    case DescriptionErrc::kTooLong: return EntryFault::kDescriptionTooLong;
    case DescriptionErrc::kControl: return EntryFault::kDescriptionControl;
  }
  return EntryFault::kDescriptionControl;
}

}  // namespace

EntryRefusal Placed(EntryRefusal refusal, int position, int entry) {
  refusal.position = position;
  refusal.entry = entry;
  return refusal;
}

Result<Message, EntryRefusal> GateMessage(std::span<const std::uint8_t> bytes, EntryForm form) {
  const Message message(bytes.begin(), bytes.end());
  const auto refused = [&](EntryFault fault, std::size_t offset) {
    return Fail(Refusal(EntryField::kMessage, fault, static_cast<int>(offset), Hex(bytes)));
  };
  if (form == EntryForm::kAsHeld) {
    if (message.size() > static_cast<std::size_t>(kMessageLength))
      return refused(EntryFault::kMessageTooLong, kMessageLength);
    const auto read = ReadBackView(message);
    if (!read) return refused(EntryFault::kMessageNoEnd, message.size());
    if (read->size() < message.size()) return refused(EntryFault::kMessageAfterEnd, read->size());
    return message;
  }
  if (const auto fault = FirstSysexFault(bytes, kMessageLength)) return refused(FaultOf(fault->fault), fault->offset);
  return message;
}

Result<Message, EntryRefusal> GateMessageHex(std::string_view text, EntryForm form) {
  auto bytes = ParseMessageHex(text);
  if (!bytes) {
    const auto offset = static_cast<int>(bytes.error().offset);
    switch (bytes.error().code) {
      case HexErrc::kBadCharacter:
        return Fail(Refusal(EntryField::kMessage, EntryFault::kMessageNotHex, offset, std::string(text)));
      case HexErrc::kUnpairedDigit:
        return Fail(Refusal(EntryField::kMessage, EntryFault::kMessageOddDigits, offset, std::string(text)));
      case HexErrc::kTooManyBytes:
        // Digits past the 16th byte: no F7 within the 16, or bytes after it.
        break;
    }
    // What the first 16 bytes make of it: a whole message then has bytes
    // after its F7, else the 16 bytes brought no F7 (or failed before).
    const auto head_bytes = ParseMessageHex(text.substr(0, static_cast<std::size_t>(offset)));
    if (!head_bytes)
      return Fail(Refusal(EntryField::kMessage, EntryFault::kMessageOddDigits,
                          static_cast<int>(head_bytes.error().offset), std::string(text)));
    auto head = GateMessage(*head_bytes, form);
    EntryRefusal r = head ? Refusal(EntryField::kMessage, EntryFault::kMessageAfterEnd, kMessageLength, {})
                          : head.error();
    // What is held is at most 16 bytes, whatever they are.
    if (form == EntryForm::kAsHeld || r.fault == EntryFault::kMessageNoEnd)
      r = Refusal(EntryField::kMessage, EntryFault::kMessageTooLong, kMessageLength, {});
    r.given = std::string(text);
    return Fail(r);
  }
  auto gated = GateMessage(*bytes, form);
  if (!gated) {
    EntryRefusal r = gated.error();
    r.given = std::string(text);
    return Fail(r);
  }
  return std::move(*gated);
}

Result<std::string, EntryRefusal> GateDescriptionText(std::string_view utf8) {
  auto field = DescriptionFieldFromUtf8(utf8);
  if (!field)
    return Fail(Refusal(EntryField::kDescription, FaultOf(field.error().code), field.error().index, std::string(utf8)));
  return std::move(*field);
}

Result<std::string, EntryRefusal> GateDescriptionCp1250(std::string_view cp1250) {
  auto field = DescriptionField(cp1250);
  if (!field)
    return Fail(Refusal(EntryField::kDescription, FaultOf(field.error().code), field.error().index,
                        Cp1250ToUtf8ForDisplay(cp1250)));
  return std::move(*field);
}

Result<std::string, EntryRefusal> GateDescriptionBytes(std::string_view field) {
  if (field.size() != static_cast<std::size_t>(kDescriptionLength))
    return Fail(Refusal(EntryField::kDescription, EntryFault::kDescriptionBytes, -1, HexOfField(field)));
  return std::string(field);
}

Result<std::string, EntryRefusal> GateDescriptionHex(std::string_view hex) {
  const auto bytes = ParseMessageHex(hex);
  if (!bytes || bytes->size() != static_cast<std::size_t>(kDescriptionLength))
    return Fail(Refusal(EntryField::kDescription, EntryFault::kDescriptionBytes, -1, std::string(hex)));
  return std::string(bytes->begin(), bytes->end());
}

Result<SlotCells, EntryRefusal> GateCells(int position, const SlotCells& cells, EntryForm form) {
  SlotCells out;
  if (cells.description) {
    const std::string& d = *cells.description;
    // The field is held padded: its trailing spaces are no characters of the text.
    const auto end = d.find_last_not_of(' ');
    auto field = form == EntryForm::kAsHeld
                     ? GateDescriptionBytes(d.size() < static_cast<std::size_t>(kDescriptionLength)
                                                ? d + std::string(kDescriptionLength - d.size(), ' ')
                                                : d)
                     : GateDescriptionCp1250(std::string_view(d).substr(0, end == std::string::npos ? 0 : end + 1));
    if (!field) return Fail(Placed(field.error(), position));
    out.description = std::move(*field);
  }
  if (cells.message) {
    auto message = GateMessage(*cells.message, form);
    if (!message) return Fail(Placed(message.error(), position));
    out.message = std::move(*message);
  }
  return out;
}

GatedSlots GateSlots(const std::vector<PlacedSlot>& entries, EntryForm form) {
  GatedSlots out;
  std::set<int> seen;
  for (std::size_t i = 0; i < entries.size(); ++i) {
    const PlacedSlot& e = entries[i];
    const int index = static_cast<int>(i);
    if (e.position < 0 || e.position >= kSlotCount) {
      out.refused.push_back(Placed(Refusal(EntryField::kPosition, EntryFault::kPositionOutOfRange, -1,
                                           std::to_string(e.position)),
                                   -1, index));
      continue;
    }
    if (!seen.insert(e.position).second) {
      out.refused.push_back(Placed(Refusal(EntryField::kPosition, EntryFault::kPositionRepeated, -1,
                                           std::to_string(e.position)),
                                   e.position, index));
      continue;
    }
    auto cells = GateCells(e.position, e.cells, form);
    if (!cells) {
      out.refused.push_back(Placed(cells.error(), e.position, index));
      continue;
    }
    out.taken.push_back({e.position, std::move(*cells)});
  }
  return out;
}

}  // namespace pelikor
