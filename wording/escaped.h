#pragma once
// Bytes from the device as text that shows every byte: in error texts and in
// the companion's --trace.

#include <string>
#include <string_view>

namespace pelikor::wording {

// "\r" "\n" "\t" "\\" and \xHH for other bytes outside printable ASCII.
[[nodiscard]] std::string Escaped(std::string_view bytes);

// Text from a file (or a file's name) as it may stand in an error text: valid
// UTF-8 letters stay as they are (Czech included); control characters (C0,
// DEL, C1), a NUL, direction overrides and bytes that are no UTF-8 are shown
// as Escaped shows them, or as \u{HHHH} for a character, so none can reach
// the terminal or cut the text short.
[[nodiscard]] std::string EscapedText(std::string_view text);

}  // namespace pelikor::wording
