#pragma once
// The table's texts of a slot's fields, and the rules an entry must keep to
// be written: those of slots/slot_text_codec.h, worded for the window.

#include <string>
#include <string_view>

#include "core/result.h"
#include "document/slot_row.h"

namespace pelikor::knihovna {

enum class EntryProblem {
  kDescriptionTooLong,    // over 16 characters
  kDescriptionNotCp1250,  // a character Windows-1250 does not have (or not UTF-8)
  kDescriptionControl,    // a control character
  kDataBadChar,           // neither a hex digit nor a blank
  kDataTooLong,           // over 16 bytes (32 digits)
  kDataOddDigits,         // a digit without its pair, at the end or before a blank; only a finished entry is refused for it
  kDataNoF0,              // the first byte is not F0
  kDataHighByte,          // a byte of 80 hex or above between F0 and F7
  kDataNoF7,              // no F7 within the 16 bytes
  kDataAfterF7,           // bytes after the F7 that ends the message
};

// The Czech reason, UTF-8.
[[nodiscard]] std::string ProblemText(EntryProblem p);

// The 16-byte field for a description typed as UTF-8.
[[nodiscard]] Result<std::string, EntryProblem> DescriptionFromText(std::string_view utf8);
// The message bytes for a data entry: hex pairs (ParseMessageHex) that make
// one whole SysEx message as the device keeps it (midi::IsWholeSysex): F0,
// data bytes below 80 hex, F7, at most 16 bytes. An empty entry is the
// blank message F0 F7.
[[nodiscard]] Result<Message, EntryProblem> MessageFromText(std::string_view text);

// The problem of a text still being typed: one that no further typing at
// its end can mend (so never kDataOddDigits, nor kDataNoF7 before the 16th byte).
[[nodiscard]] std::optional<EntryProblem> DescriptionTypingProblem(std::string_view utf8);
[[nodiscard]] std::optional<EntryProblem> DataTypingProblem(std::string_view text);

// The description as shown: UTF-8, without the field's trailing spaces.
[[nodiscard]] std::string DescriptionText(const std::string& field);
// The message as shown: upper-case hex pairs separated by spaces ("F0 43 F7").
[[nodiscard]] std::string MessageText(const Message& message);

}  // namespace pelikor::knihovna
