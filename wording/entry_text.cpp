/*
 * Words an entry's refusal in two steps: EntryFaultText picks the clause for the fault, and
 * EntryRefusalText sets it in a sentence, with the slot or entry number where one is known. The
 * clauses carry no full stop, because the sentence around them adds it. Given and DataByte prepare
 * the values that a clause quotes.
 */
#include "wording/entry_text.h"

#include "core/hex_text.h"
#include "slots/slot_text_codec.h"
#include "wording/escaped.h"
#include "wording/format.h"
#include "wording/messages.h"

namespace pelikor::wording {

namespace {

// An empty value is shown as a pair of quotes, since the clause would otherwise have a gap where
// the value belongs.
std::string Given(const EntryRefusal& r) { return r.given.empty() ? std::string("\"\"") : EscapedText(r.given); }

// Parses the given text again to find the byte's value. Offset 2 counts from zero and is worded as
// byte 3; text that does not parse, or an offset outside its bytes, gets the clause without a
// place.
std::string DataByte(const EntryRefusal& r) {
  const auto bytes = ParseMessageHex(r.given);
  if (!bytes || r.offset < 0 || static_cast<std::size_t>(r.offset) >= bytes->size())
    return std::string(msg::kMessageHighByte);
  return Format(msg::kMessageByteAt, r.offset + 1, HexText((*bytes)[static_cast<std::size_t>(r.offset)]));
}

}  // namespace

std::string EntryFaultText(const EntryRefusal& r) {
  switch (r.fault) {
    case EntryFault::kNotAnEntry: return std::string(msg::kEntryShape);
    case EntryFault::kPositionOutOfRange: return Format(msg::kEntryPosition, EscapedText(r.given));
    case EntryFault::kPositionRepeated: return std::string(msg::kEntryRepeated);
    case EntryFault::kDescriptionNotCp1250: return std::string(msg::kDescriptionNotCp1250);
    case EntryFault::kDescriptionTooLong: return std::string(msg::kDescriptionTooLong);
    case EntryFault::kDescriptionControl: return std::string(msg::kDescriptionControl);
    case EntryFault::kDescriptionBytes: return std::string(msg::kDescriptionBytes);
    case EntryFault::kMessageNotHex: return std::string(msg::kMessageNotHex);
    case EntryFault::kMessageOddDigits: return std::string(msg::kMessageOddDigits);
    case EntryFault::kMessageNoStart: return std::string(msg::kMessageNoStart);
    case EntryFault::kMessageDataByte: return DataByte(r);
    case EntryFault::kMessageNoEnd: return Format(msg::kMessageRunsOn, Given(r));
    case EntryFault::kMessageTooLong: return std::string(msg::kMessageTooLong);
    case EntryFault::kMessageAfterEnd: return std::string(msg::kMessageAfterEnd);
  }
  return std::string(msg::kEntryShape);
}

// Slot numbers count from 0 and are printed as they are, while entries are counted from 1 in
// words: entry 2 becomes "3. položka".
std::string EntryRefusalText(const EntryRefusal& r) {
  if (r.position >= 0) return Format(msg::kRefusedAtSlot, r.position, EntryFaultText(r));
  if (r.entry >= 0) return Format(msg::kRefusedAtEntry, r.entry + 1, EntryFaultText(r));
  return Sentence(EntryFaultText(r));
}

}  // namespace pelikor::wording
