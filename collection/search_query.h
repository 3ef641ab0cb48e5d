#pragma once
// A search text as an SQL condition over the message table "m" and its
// trigram search table: a text of hex byte pairs is found as that run of
// bytes, or as it stands in a name, a tag or a note; any other text word by
// word, each in the name, a tag or the note (or, when the word is hex pairs,
// in the bytes).

#include <string>
#include <string_view>
#include <vector>

namespace pelikor::collection {

struct SearchSql {
  std::string where;                // "1" when the text has no words
  std::vector<std::string> params;  // bound in order to its "?"s
};

[[nodiscard]] SearchSql BuildSearch(std::string_view text);

}  // namespace pelikor::collection
