#pragma once
// The one gate every slot entry passes on its way in, whatever brought it (a
// file, a collection row, a clipboard line, a MIDI capture, the companion's
// --data and --description): the device's rules for the two fields.
// Something new for a slot (EntryForm::kNew):
//   message:     F0, data bytes 00-7F, F7 within the 16 bytes, nothing after it;
//   description: at most 16 Windows-1250 characters without control
//                characters (held padded with spaces to the 16-byte field).
// What a slot holds, as a read of it gives it (EntryForm::kAsHeld: a backup
// file, an undo file, the library's own clipboard form), put back as it was:
//   message:     exactly what a read returns: up to an F7 as byte 2-15, or 16
//                bytes (a device may hold bytes that are no SysEx message);
//   description: the lossless byte form, exactly the 16 bytes of the field,
//                whatever they are (a device may hold control bytes there).
// What fails is refused by name: its place (slot, entry), its field and the
// reason, as a value; wording/entry_text.h says it in Czech. Nothing of a
// refused entry is to be written.

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/result.h"
#include "slots/slot_transfer.h"

namespace pelikor {

// A slot's cells and the position they belong at: a file's slots, or those
// copied. A field left nullopt is not part of the entry.
struct PlacedSlot {
  int position = 0;
  SlotCells cells;
  friend bool operator==(const PlacedSlot&, const PlacedSlot&) = default;
};

enum class EntryField {
  kEntry,        // the entry as a whole (a file's entry that is not one)
  kPosition,
  kDescription,
  kMessage,
};

enum class EntryFault {
  kNotAnEntry,           // a file's entry without the fields an entry has
  kPositionOutOfRange,   // not 0-63
  kPositionRepeated,     // an earlier entry of the same source has it
  kDescriptionNotCp1250, // a character Windows-1250 does not have, or no UTF-8 at all
  kDescriptionTooLong,   // over 16 characters
  kDescriptionControl,   // a control character (below 32, or 127); offset: its index
  kDescriptionBytes,     // the byte form, but not exactly 16 bytes (or, as hex, no hex byte pairs)
  kMessageNotHex,        // text form: a character neither a hex digit nor a blank; offset: in the text
  kMessageOddDigits,     // text form: a digit without its pair; offset: in the text
  kMessageNoStart,       // empty, or not beginning with F0
  kMessageDataByte,      // a byte of 80 hex or above before the F7; offset: its index
  kMessageNoEnd,         // ends before any F7
  kMessageTooLong,       // no F7 within 16 bytes (over 16 bytes)
  kMessageAfterEnd,      // bytes after the F7 that ends it; offset: the first of them
};

struct EntryRefusal {
  int position = -1;  // the slot 0-63; -1 when not known
  int entry = -1;     // which of its source's entries (file entry, .syx message, line, row), from 0; -1: the only one
  EntryField field = EntryField::kMessage;
  EntryFault fault = EntryFault::kMessageNoStart;
  int offset = -1;    // see EntryFault; -1: none
  std::string given;  // the value concerned as given: UTF-8 text, or hex pairs for bytes
  friend bool operator==(const EntryRefusal&, const EntryRefusal&) = default;
};

// Each function below leaves position and entry at -1: the caller knows them
// (Placed sets them).
[[nodiscard]] EntryRefusal Placed(EntryRefusal refusal, int position, int entry = -1);

enum class EntryForm {
  kNew,     // something to put into a slot
  kAsHeld,  // what a slot holds, as read, to be put back
};

// Message bytes. kNew: one whole SysEx message (kMessageNoStart,
// kMessageDataByte, kMessageTooLong, kMessageNoEnd, kMessageAfterEnd);
// kAsHeld: what a read returns (kMessageTooLong over 16 bytes, kMessageNoEnd
// when a read would run on past them, kMessageAfterEnd when it stops before
// their end).
[[nodiscard]] Result<Message, EntryRefusal> GateMessage(std::span<const std::uint8_t> bytes,
                                                        EntryForm form = EntryForm::kNew);
// The same for hex pairs as typed or stored (slots/slot_text_codec.h
// ParseMessageHex; kMessageNotHex, kMessageOddDigits). An empty text is no
// bytes, refused: a caller that means the blank message F0 F7 says so itself.
[[nodiscard]] Result<Message, EntryRefusal> GateMessageHex(std::string_view text, EntryForm form = EntryForm::kNew);

// The 16-byte field for a description as UTF-8 text.
[[nodiscard]] Result<std::string, EntryRefusal> GateDescriptionText(std::string_view utf8);
// The same for Windows-1250 text (one byte a character).
[[nodiscard]] Result<std::string, EntryRefusal> GateDescriptionCp1250(std::string_view cp1250);
// The lossless byte form: exactly 16 bytes, taken as they are.
[[nodiscard]] Result<std::string, EntryRefusal> GateDescriptionBytes(std::string_view field);
// The lossless byte form as 16 hex byte pairs (JSON's "description_hex").
[[nodiscard]] Result<std::string, EntryRefusal> GateDescriptionHex(std::string_view hex);

// A slot's cells, each field that is set: the message by GateMessage, the
// description (Windows-1250, padded or not) by GateDescriptionCp1250 for
// kNew, GateDescriptionBytes (after padding to 16) for kAsHeld. The first
// fault refuses the whole entry.
[[nodiscard]] Result<SlotCells, EntryRefusal> GateCells(int position, const SlotCells& cells,
                                                        EntryForm form = EntryForm::kNew);

// Entries of one source, each through GateCells: the good ones in their
// order, and a refusal for each of the others (entry: its index). A position
// out of 0-63 or one an earlier entry had is refused too.
struct GatedSlots {
  std::vector<PlacedSlot> taken;
  std::vector<EntryRefusal> refused;
};
[[nodiscard]] GatedSlots GateSlots(const std::vector<PlacedSlot>& entries, EntryForm form = EntryForm::kNew);

}  // namespace pelikor
