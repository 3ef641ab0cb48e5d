#include "knihovna/collection_search.h"

#include <QString>

#include <algorithm>
#include <unordered_set>

#include "knihovna/message_meaning.h"
#include "slots/slot_text_codec.h"

namespace pelikor::knihovna {

namespace {

using Found = Result<std::vector<collection::Entry>, collection::CollectionError>;

// Split as the collection splits a search text.
std::vector<std::string> Words(const std::string& text) {
  std::vector<std::string> words;
  constexpr const char* kBlanks = " \t\r\n\v\f";
  std::size_t at = 0;
  while ((at = text.find_first_not_of(kBlanks, at)) != std::string::npos) {
    const std::size_t end = std::min(text.find_first_of(kBlanks, at), text.size());
    words.push_back(text.substr(at, end - at));
    at = end;
  }
  return words;
}

// The ids the collection itself finds for text.
Result<std::unordered_set<std::int64_t>, collection::CollectionError> IdsFound(collection::Collection& c,
                                                                              const std::string& text) {
  auto found = c.Find({text, std::nullopt, 0});
  if (!found) return Fail(found.error());
  std::unordered_set<std::int64_t> ids;
  for (const auto& e : *found) ids.insert(e.id);
  return ids;
}

}  // namespace

Found FindShown(collection::Collection& c, const std::string& text, int limit) {
  std::vector<std::string> words = Words(text);
  if (words.empty()) return c.Find({text, std::nullopt, limit});
  // A text of hex pairs alone is one run of bytes to the collection; the
  // meaning is then looked at for the text as a whole.
  const auto bytes = ParseMessageHex(text);
  const bool one_run = bytes && !bytes->empty();
  if (one_run) {
    std::string whole;
    for (const auto& w : words) whole += (whole.empty() ? "" : " ") + w;
    words = {whole};
  }
  // The meaning is worded here, not stored: each message is looked at, but
  // only where the collection did not find the word already.
  std::vector<std::unordered_set<std::int64_t>> found_by_word;
  std::vector<QString> folded;
  for (const auto& w : words) {
    auto ids = IdsFound(c, one_run ? text : w);
    if (!ids) return Fail(ids.error());
    found_by_word.push_back(std::move(ids).value());
    folded.push_back(QString::fromStdString(w).toCaseFolded());
  }
  auto all = c.Find({});
  if (!all) return Fail(all.error());
  std::vector<collection::Entry> shown;
  for (auto& e : *all) {
    QString meaning;
    bool meaning_made = false;
    bool every = true;
    for (std::size_t i = 0; i < words.size() && every; ++i) {
      if (found_by_word[i].count(e.id)) continue;
      if (!meaning_made) {
        meaning = MeaningText(e.bytes).toCaseFolded();
        meaning_made = true;
      }
      every = meaning.contains(folded[i]);
    }
    if (!every) continue;
    shown.push_back(std::move(e));
    if (limit > 0 && static_cast<int>(shown.size()) >= limit) break;
  }
  return shown;
}

}  // namespace pelikor::knihovna
