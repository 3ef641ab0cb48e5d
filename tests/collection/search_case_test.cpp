// Search ignores letter case for every letter of Windows-1250 and of other
// scripts, whichever way a word is looked for (under three characters by a
// scan, from three by the trigram index); diacritics still count.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "collection/collection.h"
#include "core/cp1250.h"
#include "tests/collection/temp_folder.h"

namespace pelikor::collection {
namespace {

using V = std::vector<std::int64_t>;

class SearchCase : public ::testing::Test {
 protected:
  std::int64_t Add(const std::string& name_utf8, std::vector<std::string> tags = {}, std::string note = {}) {
    NewMessage m;
    m.bytes = {0xF0, 0x7D, static_cast<std::uint8_t>(next_ >> 7), static_cast<std::uint8_t>(next_ & 0x7F), 0xF7};
    ++next_;
    m.name = Utf8ToCp1250(name_utf8).value();
    m.tags = std::move(tags);
    m.note = std::move(note);
    auto added = c.Add(m);
    EXPECT_TRUE(added.ok()) << name_utf8;
    return added.ok() ? added->id : 0;
  }
  V Found(const std::string& text) {
    auto r = c.Find({text, std::nullopt, 0});
    EXPECT_TRUE(r.ok()) << text << ": " << (r.ok() ? "" : r.error().detail);
    V ids;
    if (r.ok())
      for (const auto& e : *r) ids.push_back(e.id);
    return ids;
  }
  test::TempFolder tmp;
  Collection c = std::move(Collection::Open(tmp.File("s.sqlite"))).value();
  int next_ = 0;
};

// Each upper-case letter of Windows-1250 beyond ASCII and its lower case, in the same order.
constexpr const char* kUpper[] = {"Š", "Ś", "Ť", "Ž", "Ź", "Ł", "Ą", "Ş", "Ż", "Ľ", "Ŕ", "Á", "Â",
                                  "Ă", "Ä", "Ĺ", "Ć", "Ç", "Č", "É", "Ę", "Ë", "Ě", "Í", "Î", "Ď",
                                  "Đ", "Ń", "Ň", "Ó", "Ô", "Ő", "Ö", "Ř", "Ů", "Ú", "Ű", "Ü", "Ý", "Ţ"};
constexpr const char* kLower[] = {"š", "ś", "ť", "ž", "ź", "ł", "ą", "ş", "ż", "ľ", "ŕ", "á", "â",
                                  "ă", "ä", "ĺ", "ć", "ç", "č", "é", "ę", "ë", "ě", "í", "î", "ď",
                                  "đ", "ń", "ň", "ó", "ô", "ő", "ö", "ř", "ů", "ú", "ű", "ü", "ý", "ţ"};
static_assert(std::size(kUpper) == std::size(kLower));

TEST_F(SearchCase, EveryLetterOfWindows1250InEitherCaseAtEveryLength) {
  for (std::size_t i = 0; i < std::size(kUpper); ++i) {
    const std::string U = kUpper[i], L = kLower[i];
    const auto upper = Add("q" + U + "w");
    const auto lower = Add("j" + L + "k");
    // One letter and two: the scan; three: the index.
    for (const std::string& letter : {U, L}) {
      SCOPED_TRACE(std::string(kUpper[i]) + " searched as " + letter);
      EXPECT_EQ(Found(letter), (V{lower, upper}));
      EXPECT_EQ(Found(letter + "W"), (V{upper}));
      EXPECT_EQ(Found("j" + letter), (V{lower}));
      EXPECT_EQ(Found("Q" + letter + "w"), (V{upper}));
      EXPECT_EQ(Found("j" + letter + "K"), (V{lower}));
    }
  }
}

TEST_F(SearchCase, WordsOfOtherScriptsInTagsAndNotesInEitherCase) {
  const auto greek = Add("a", {"ΣΟΦΊΑ"});
  const auto russian = Add("b", {}, "москва");
  const auto czech = Add("Řeka", {"zámek"});
  const auto plain = Add("reka", {"ZAMEK"});
  const struct {
    std::string text;
    V found;
  } cases[] = {
      // the cases that found nothing: a short word in the other case
      {"ř", {czech}},
      {"Ř", {czech}},
      {"zá", {czech}},
      {"ZÁ", {czech}},
      {"Řeka", {czech}},
      {"ŘEKA", {czech}},
      {"σο", {greek}},
      {"σοφία", {greek}},
      {"Σ", {greek}},
      {"МО", {russian}},
      {"МОСКВА", {russian}},
      {"мОсКвА", {russian}},
      // diacritics count, at every length
      {"r", {plain}},
      {"re", {plain}},
      {"REKA", {plain}},
      {"za", {plain}},
      {"zamek", {plain}},
      {"ZÁMEK", {czech}},
      {"σοφια", {}},
      // two words, one scanned and one from the index
      {"ř ZÁMEK", {czech}},
      {"Ř zamek", {}},
  };
  for (const auto& k : cases) EXPECT_EQ(Found(k.text), k.found) << k.text;
}

}  // namespace
}  // namespace pelikor::collection
