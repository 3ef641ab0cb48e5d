#pragma once
// A slot's fields as users and files spell them: a message as hex text, a
// description as UTF-8 text. One set of rules for the companion, the library
// window and the backup files; each program words the errors its own way.

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/result.h"
#include "slots/slot_address.h"

namespace pelikor {

// What is wrong with a message text, the first fault in this order.
enum class HexErrc {
  kBadCharacter,   // a character that is neither a hex digit nor a blank
  kTooManyBytes,   // digits for more than 16 bytes
  kUnpairedDigit,  // a digit without its pair: an odd count of digits between blanks
};

struct HexError {
  HexErrc code = HexErrc::kBadCharacter;
  // Offset in the text of the bad character, of the first digit past the
  // last byte allowed (the 16th of a slot's message), or of the unpaired digit (the last of its run).
  std::size_t offset = 0;
};

// "F0 7e 7F", "f07e7f", " F0\t7E " -> F0 7E 7F: bytes as pairs of hex
// digits, either case; blanks (space, tab, CR, LF, VT, FF) between pairs and
// around them, never inside a pair. At most 16 bytes; a text of blanks only,
// or empty, is no bytes.
// At most max_bytes bytes (a slot's message unless said otherwise).
[[nodiscard]] Result<std::vector<std::uint8_t>, HexError> ParseMessageHex(
    std::string_view text, std::size_t max_bytes = static_cast<std::size_t>(kMessageLength));

enum class HexSpacing {
  kCompact,       // "F07E7F": the JSON backup's and the companion's form
  kBetweenBytes,  // "F0 7E 7F": the library window's form
};

// Upper-case hex pairs; nothing for no bytes.
[[nodiscard]] std::string FormatMessageHex(std::span<const std::uint8_t> bytes, HexSpacing spacing);

// What is wrong with a description, the first fault in this order.
enum class DescriptionErrc {
  kNotCp1250,  // UTF-8 input: a character Windows-1250 does not have, or not UTF-8 at all
  kTooLong,    // over 16 characters
  kControl,    // a control character (below 32, or 127): it could end a command line early
};

struct DescriptionError {
  DescriptionErrc code = DescriptionErrc::kNotCp1250;
  // kControl: the index of the control character; else -1.
  int index = -1;
};

// The 16-byte description field for Windows-1250 text (one byte a
// character): the text, then spaces.
[[nodiscard]] Result<std::string, DescriptionError> DescriptionField(std::string_view cp1250);

// The same for text typed or stored as UTF-8, converted to Windows-1250 first.
[[nodiscard]] Result<std::string, DescriptionError> DescriptionFieldFromUtf8(std::string_view utf8);

}  // namespace pelikor
