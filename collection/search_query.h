#pragma once
// A search text as an SQL condition over the message table "m" and its
// trigram search table: a text of hex byte pairs is found as that run of
// bytes, or as it stands in a name, a tag or a note; any other text word by
// word, each in the name, a tag or the note (or, when the word is hex pairs,
// in the bytes). Letters of any case are found alike, on both ways of
// looking (the trigram index folds case itself; the plain scan through
// pelikor_holds); diacritics count.

#include <string>
#include <string_view>
#include <vector>

struct sqlite3;

namespace pelikor::collection {

struct SearchSql {
  std::string where;                // "1" when the text has no words
  std::vector<std::string> params;  // bound in order to its "?"s
};

[[nodiscard]] SearchSql BuildSearch(std::string_view text);

// Makes pelikor_holds(text, word) known to the connection, as BuildSearch's
// conditions need: whether FoldCase(text) holds the word; an SQLite result code.
[[nodiscard]] int RegisterSearchFunctions(sqlite3* db);

}  // namespace pelikor::collection
