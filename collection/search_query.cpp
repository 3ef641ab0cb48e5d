#include "collection/search_query.h"

#include <sqlite3.h>

#include <cstddef>

#include "collection/case_fold.h"
#include "slots/slot_text_codec.h"

namespace pelikor::collection {

namespace {

std::vector<std::string> Words(std::string_view text) {
  std::vector<std::string> words;
  std::size_t i = 0;
  while (i < text.size()) {
    const auto start = text.find_first_not_of(" \t\r\n\v\f", i);
    if (start == std::string_view::npos) break;
    auto end = text.find_first_of(" \t\r\n\v\f", start);
    if (end == std::string_view::npos) end = text.size();
    words.emplace_back(text.substr(start, end - start));
    i = end;
  }
  return words;
}

std::size_t Characters(std::string_view utf8) {
  std::size_t n = 0;
  for (const char c : utf8) n += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
  return n;
}

// The trigram index answers a quoted phrase of three characters or more;
// shorter ones are looked for in the message table's own copy, folded as
// the index folds (LIKE would fold ASCII only) by pelikor_holds.
std::string Condition(std::string_view fts_columns, std::string_view plain_column, bool fold, const std::string& w,
                      std::vector<std::string>& params) {
  if (Characters(w) >= 3) {
    std::string phrase = "\"";
    for (const char c : w) {
      phrase += c;
      if (c == '"') phrase += '"';
    }
    params.push_back(std::string(fts_columns) + " : " + phrase + "\"");
    return "m.id IN (SELECT rowid FROM message_search WHERE message_search MATCH ?)";
  }
  if (!fold) {
    params.push_back(w);
    return "instr(" + std::string(plain_column) + ", ?) > 0";
  }
  params.push_back(FoldCase(w));
  return "pelikor_holds(" + std::string(plain_column) + ", ?)";
}

std::string TextCondition(const std::string& w, std::vector<std::string>& params) {
  return Condition("{search_text}", "m.search_text", true, w, params);
}

// The bytes are searched as spaced pairs, so a run only matches on byte
// boundaries; both sides are formatted alike, so case needs no folding.
std::string HexCondition(const std::vector<std::uint8_t>& bytes, std::vector<std::string>& params) {
  return Condition("{hex}", "m.hex", false, FormatMessageHex(bytes, HexSpacing::kBetweenBytes), params);
}

// pelikor_holds(text, word): 1 when the text, its case folded, holds the
// word (folded already), else 0. Folded here and searched at once, the row's
// text is neither copied back to SQLite nor walked character by character.
void Holds(sqlite3_context* context, int, sqlite3_value** args) {
  const auto text_of = [](sqlite3_value* v) {
    const auto* t = reinterpret_cast<const char*>(sqlite3_value_text(v));
    return std::string_view(t ? t : "", static_cast<std::size_t>(sqlite3_value_bytes(v)));
  };
  const std::string_view text = text_of(args[0]);
  const std::string_view word = text_of(args[1]);
  const bool holds = FoldsToItself(text) ? text.find(word) != std::string_view::npos
                                         : FoldCase(text).find(word) != std::string::npos;
  sqlite3_result_int(context, holds ? 1 : 0);
}

}  // namespace

int RegisterSearchFunctions(sqlite3* db) {
  return sqlite3_create_function_v2(db, "pelikor_holds", 2, SQLITE_UTF8 | SQLITE_DETERMINISTIC | SQLITE_INNOCUOUS,
                                    nullptr, Holds, nullptr, nullptr, nullptr);
}

SearchSql BuildSearch(std::string_view text) {
  SearchSql out;
  const auto words = Words(text);
  if (words.empty()) {
    out.where = "1";
    return out;
  }
  // Hex pairs, blanks between them or not: that run of bytes, or the text
  // as it stands in a name, a tag or a note ("10 80" of "JV 10 80").
  if (auto bytes = ParseMessageHex(text); bytes && !bytes->empty()) {
    std::string whole;
    for (const auto& w : words) whole += whole.empty() ? w : " " + w;
    const std::string as_hex = HexCondition(*bytes, out.params);
    out.where = "(" + as_hex + " OR " + TextCondition(whole, out.params) + ")";
    return out;
  }
  std::string all;
  for (const auto& w : words) {
    std::string cond = TextCondition(w, out.params);
    if (auto bytes = ParseMessageHex(w); bytes && !bytes->empty()) cond = "(" + cond + " OR " + HexCondition(*bytes, out.params) + ")";
    all += all.empty() ? cond : " AND " + cond;
  }
  out.where = all;
  return out;
}

}  // namespace pelikor::collection
