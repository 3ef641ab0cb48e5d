#pragma once
// A search text as an SQL condition over the message table "m" and its
// trigram search table: each word is found in the name, a tag or the note,
// or, when it is hex byte pairs, in the bytes; a whole text of hex pairs is
// also found as that run of bytes.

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
