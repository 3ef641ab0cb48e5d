#pragma once
// The collection's tables, version by version: migration N takes a file of
// schema N-1 to N. The file marks itself with application_id, so a database
// of another program is told apart from a new, empty file.

#include <span>
#include <string_view>

namespace pelikor::collection {

// "PELK".
inline constexpr int kApplicationId = 0x50454C4B;

// Element i holds the SQL that takes schema i to i + 1; its size is kSchemaVersion.
[[nodiscard]] std::span<const std::string_view> Migrations();

}  // namespace pelikor::collection
