#pragma once
// The positions and times a user types; data and descriptions are read as
// slots/slot_text_codec.h reads them.

#include <chrono>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace pelikor::cli {

// "9", "09" -> 9: decimal digits only (no sign, blank, prefix or base), 0-63.
[[nodiscard]] std::optional<int> ParsePosition(std::string_view text);

// "0-7,12" -> 0..7, 12 in rising order without repeats; nullopt for anything
// else or a position outside 0-63. An empty text is all 64 slots.
[[nodiscard]] std::optional<std::vector<int>> ParseSlotList(std::string_view text);

// The other way: rising positions as text, runs joined by a dash ("8–15",
// "0–7, 12"), as a sentence names them.
[[nodiscard]] std::string SlotListText(const std::vector<int>& positions);

// "10", "2.5", "2,5" -> the seconds as milliseconds, rounded: decimal digits
// with at most three after the point or comma, more than 0 and at most a day.
[[nodiscard]] std::optional<std::chrono::milliseconds> ParseSeconds(std::string_view text);

}  // namespace pelikor::cli
