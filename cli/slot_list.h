#pragma once

#include <optional>
#include <string_view>
#include <vector>

namespace pelikor::cli {

// "0-7,12" -> 0..7, 12 in rising order without repeats; nullopt for anything
// else or a position outside 0-63. An empty text is all 64 slots.
[[nodiscard]] std::optional<std::vector<int>> ParseSlotList(std::string_view text);

// "F0 7e 7F", "f07e7f" -> "F07E7F": bytes with or without spaces between
// them, either case. nullopt for a non-hex character, a byte cut in two, or
// more than 16 bytes.
[[nodiscard]] std::optional<std::string> NormalizeMessageHex(std::string_view text);

}  // namespace pelikor::cli
