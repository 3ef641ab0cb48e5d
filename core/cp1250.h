#pragma once
// The device stores text as Windows-1250 bytes; the window shows Unicode.
// Conversion happens only at the window's edge.

#include <optional>
#include <string>
#include <string_view>

namespace pelikor {

// UTF-8 -> Windows-1250. nullopt when a character has no Windows-1250 byte
// (or the input is not valid UTF-8): nothing is replaced silently.
[[nodiscard]] std::optional<std::string> Utf8ToCp1250(std::string_view utf8);

// Windows-1250 -> UTF-8. nullopt when a byte is one of the five that
// Windows-1250 leaves undefined (81, 83, 88, 90, 98 hex).
[[nodiscard]] std::optional<std::string> Cp1250ToUtf8(std::string_view cp1250);

// Windows-1250 -> UTF-8 for display: an undefined byte becomes U+FFFD, so
// whatever the device sends can be shown without loss of the other characters.
[[nodiscard]] std::string Cp1250ToUtf8ForDisplay(std::string_view cp1250);

}  // namespace pelikor
