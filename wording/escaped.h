#pragma once
// Text that came from outside (the device, an adapter, a file) as it may
// stand on a terminal or in one line of a window: every control character
// shown, none acted on. EscapedText is the one rule; the others are its
// forms for raw bytes and for the device's Windows-1250.

#include <cstddef>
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

// The device's text (a description, a greeting: Windows-1250) as UTF-8 that
// EscapedText has shown: "\x1B[2J" for an escape sequence, "\n" for a line
// feed, so that one slot stays one line with its own fields.
[[nodiscard]] std::string EscapedDeviceText(std::string_view cp1250);

// The first kFirstBytesShown bytes of what is no text (a reply that is no
// device's), as Escaped shows them, "…" after them when more came.
inline constexpr std::size_t kFirstBytesShown = 16;
[[nodiscard]] std::string FirstBytesShown(std::string_view bytes);

}  // namespace pelikor::wording
