#pragma once
// Names from the file system are bytes: on Linux anything but "/" and NUL.
// What the collection keeps as text is UTF-8, so bytes that are no UTF-8
// become a visible replacement, one for each such byte, and the characters
// after them stay.

#include <cstddef>
#include <string>
#include <string_view>

namespace pelikor::collection {

// The length of the well-formed UTF-8 character at text[at] (1-4), or 0
// when the bytes there are none (a stray continuation byte, an overlong
// form, a surrogate, a sequence cut short).
[[nodiscard]] std::size_t Utf8CharLength(std::string_view text, std::size_t at);

// The text with each byte that is no part of a well-formed character
// replaced by U+FFFD.
[[nodiscard]] std::string ValidUtf8(std::string_view text);

}  // namespace pelikor::collection
