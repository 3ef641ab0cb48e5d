#pragma once
// Letter case as a search ignores it: every letter that has a lower-case
// form (Unicode's one-to-one mappings, any script) becomes it; diacritics,
// other characters and bytes that are not UTF-8 stay as they are.

#include <string>
#include <string_view>

namespace pelikor::collection {

[[nodiscard]] std::string FoldCase(std::string_view utf8);

// Whether FoldCase would give the text back unchanged (no upper-case ASCII, no byte past 7F).
[[nodiscard]] bool FoldsToItself(std::string_view utf8);

}  // namespace pelikor::collection
