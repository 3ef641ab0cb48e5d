// The collection on a real SQLite file: what is kept, found and refused.

#include "collection/collection.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <thread>

#include "collection/schema.h"
#include "tests/collection/damaged_file.h"
#include "tests/collection/temp_folder.h"

namespace pelikor::collection {
namespace {

using test::TempFolder;

// The search tests lean on the exact bytes of these two messages: 7E 7F occurs only here, and 41
// only in the one below.
Message Gm() { return {0xF0, 0x7E, 0x7F, 0x09, 0x01, 0xF7}; }
Message Roland() { return {0xF0, 0x41, 0x10, 0x42, 0x12, 0x40, 0x00, 0x7F, 0x00, 0x41, 0xF7}; }

// Leaves the origin at its default; a test that cares about it sets it on the result.
NewMessage Msg(Message bytes, std::string name, std::vector<std::string> tags = {}, std::string note = {}) {
  NewMessage m;
  m.bytes = std::move(bytes);
  m.name = std::move(name);
  m.tags = std::move(tags);
  m.note = std::move(note);
  return m;
}

// ASSERT needs a function returning void, so a failed open is reported with EXPECT and the value
// is taken all the same. Use this only where opening has to succeed.
Collection OpenOk(const std::string& path, OpenOptions options = {}) {
  auto c = Collection::Open(path, options);
  EXPECT_TRUE(c.ok()) << (c.ok() ? "" : c.error().detail);
  return std::move(c).value();
}

// Works on the file through a plain SQLite connection, past all of Collection's checks, to build
// files it should refuse. Opening creates a missing file, and the error text is SQLite's to free.
void Sql(const std::string& path, const std::string& sql) {
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
  char* err = nullptr;
  EXPECT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &err), SQLITE_OK) << (err ? err : "");
  sqlite3_free(err);
  sqlite3_close(db);
}

// Keeps the order of the entries, so comparing the result also checks how a search sorts.
std::vector<std::int64_t> Ids(const std::vector<Entry>& entries) {
  std::vector<std::int64_t> ids;
  for (const auto& e : entries) ids.push_back(e.id);
  return ids;
}

TEST(Collection, KeepsWhatIsAddedAcrossReopeningAndCreatesItsFolder) {
  TempFolder tmp;
  const std::string path = tmp.File("deep/er/sbirka.sqlite");
  std::int64_t id = 0;
  {
    Collection c = OpenOk(path);
    NewMessage m = Msg(Gm(), "GM zap\xE8nout   ", {"Univerzální", " gm ", "gm"}, "poznámka");
    m.origin = {OriginKind::kFile, "/x/a.syx", 3, "", -1, ""};
    auto added = c.Add(m);
    ASSERT_TRUE(added.ok());
    EXPECT_TRUE(added->is_new);
    id = added->id;
  }
  Collection c = OpenOk(path);
  EXPECT_FALSE(c.read_only());
  auto e = c.Get(id);
  ASSERT_TRUE(e.ok());
  EXPECT_EQ(e->bytes, Gm());
  EXPECT_EQ(e->name, "GM zap\xE8nout");  // Windows-1250, without the padding
  EXPECT_EQ(e->tags, (std::vector<std::string>{"Univerzální", "gm"}));
  EXPECT_EQ(e->note, "poznámka");
  EXPECT_EQ(e->origin, (Origin{OriginKind::kFile, "/x/a.syx", 3, "", -1, ""}));
  EXPECT_FALSE(e->added.empty());
  EXPECT_TRUE(e->last_used.empty());
  ASSERT_TRUE(c.MarkUsed(id).ok());
  EXPECT_FALSE(c.Get(id)->last_used.empty());
}

TEST(Collection, SameBytesAreKeptOnceAndTheFirstNameStays) {
  TempFolder tmp;
  Collection c = OpenOk(tmp.File("s.sqlite"));
  auto first = c.Add(Msg(Gm(), "Prvn\xED"));
  auto again = c.Add(Msg(Gm(), "Druh\xFD", {"jiný"}));
  ASSERT_TRUE(first.ok() && again.ok());
  // Adding known bytes is no error: it returns the id of the existing entry with is_new false, and
  // the second name is dropped.
  EXPECT_FALSE(again->is_new);
  EXPECT_EQ(again->id, first->id);
  EXPECT_EQ(*c.Count(), 1);
  EXPECT_EQ(c.Get(first->id)->name, "Prvn\xED");
  EXPECT_EQ(*c.IdOf(Gm()), first->id);
  // Two layers: the call itself succeeds, and the optional inside is empty because the bytes are
  // not in the collection.
  EXPECT_FALSE(c.IdOf(Roland())->has_value());
}

// Found again, the same bytes bring what they had: tags, the origin with its
// name, and a name where the kept message has none; the same origin twice
// changes nothing.
TEST(Collection, SameBytesFoundAgainBringTheirTagsOriginAndName) {
  TempFolder tmp;
  Collection c = OpenOk(tmp.File("s.sqlite"));
  NewMessage first = Msg(Gm(), "Prvn\xED", {"A"});
  first.origin = {OriginKind::kFile, "/a/Prvn\xC3\xAD.syx", 0, "", -1, ""};
  NewMessage again = Msg(Gm(), "Druh\xFD", {"B", "A"});
  again.origin = {OriginKind::kFile, "/b/Druh\xC3\xBD.syx", 2, "", -1, ""};
  const auto id = c.Add(first)->id;
  ASSERT_TRUE(c.Add(again).ok());
  ASSERT_TRUE(c.Add(again).ok());
  const auto e = c.Get(id);
  ASSERT_TRUE(e.ok());
  EXPECT_EQ(e->name, "Prvn\xED");
  EXPECT_EQ(e->tags, (std::vector<std::string>{"A", "B"}));
  ASSERT_EQ(e->origins.size(), 2u);
  EXPECT_EQ(e->origins[0].origin, first.origin);
  EXPECT_EQ(e->origins[0].name, "Prvn\xED");
  EXPECT_EQ(e->origins[1].origin, again.origin);
  EXPECT_EQ(e->origins[1].name, "Druh\xFD");
  // Either name finds it.
  EXPECT_EQ(Ids(*c.Find({"druh\xC3\xBD", std::nullopt, 0})), (std::vector<std::int64_t>{id}));
  EXPECT_EQ(Ids(*c.Find({"prvn\xC3\xAD", std::nullopt, 0})), (std::vector<std::int64_t>{id}));

  const auto nameless = c.Add(Msg(Roland(), ""))->id;
  ASSERT_TRUE(c.Add(Msg(Roland(), "Roland")).ok());
  EXPECT_EQ(c.Get(nameless)->name, "Roland");
  ASSERT_TRUE(c.Add(Msg(Roland(), "Jin\xFD")).ok());
  EXPECT_EQ(c.Get(nameless)->name, "Roland");
}

// Tags are UTF-8 text whatever bytes they were given as.
TEST(Collection, TagsAreKeptAsValidUtf8) {
  TempFolder tmp;
  Collection c = OpenOk(tmp.File("s.sqlite"));
  const auto id = c.Add(Msg(Gm(), "GM", {"bad\xFF\xFE tag", "\xC3"}))->id;
  EXPECT_EQ(c.Get(id)->tags, (std::vector<std::string>{"bad\xEF\xBF\xBD\xEF\xBF\xBD tag", "\xEF\xBF\xBD"}));
  ASSERT_TRUE(c.SetTags(id, {"J\xE1ra"}).ok());
  EXPECT_EQ(*c.Tags(), (std::vector<std::string>{"J\xEF\xBF\xBDra"}));
}

// A collection written before origins had their own table opens, keeps
// each message's origin and gains more.
TEST(Open, AnOlderCollectionKeepsItsOriginsAndGainsMore) {
  TempFolder tmp;
  const std::string path = tmp.File("old.sqlite");
  Sql(path, std::string(Migrations()[0]) + "PRAGMA application_id = " + std::to_string(kApplicationId) +
                "; PRAGMA user_version = 1;"
                "INSERT INTO message(id, bytes, name, origin_kind, origin_file, origin_index, added, search_text, hex) "
                "VALUES (7, x'F07E7F0901F7', CAST('GM On' AS BLOB), 1, '/stará/gm.syx', 3, '2026-01-02T03:04:05Z', "
                "'GM On' || char(31) || 'Staré' || char(31), 'F0 7E 7F 09 01 F7');"
                "INSERT INTO message_search(rowid, search_text, hex) SELECT id, search_text, hex FROM message;"
                "INSERT INTO tag VALUES (7, 'Staré');");
  Collection c = OpenOk(path);
  const auto e = c.Get(7);
  ASSERT_TRUE(e.ok());
  const Origin old{OriginKind::kFile, "/stará/gm.syx", 3, "", -1, ""};
  EXPECT_EQ(e->origin, old);
  EXPECT_EQ(e->origins, (std::vector<NamedOrigin>{{old, "GM On", "2026-01-02T03:04:05Z"}}));
  EXPECT_EQ(e->tags, (std::vector<std::string>{"Staré"}));
  NewMessage again = Msg(Gm(), "GM reset", {"Nové"});
  again.origin = {OriginKind::kFile, "/nová/GM reset.syx", 0, "", -1, ""};
  ASSERT_FALSE(c.Add(again)->is_new);
  EXPECT_EQ(c.Get(7)->origins.size(), 2u);
  EXPECT_EQ(Ids(*c.Find({"reset", std::nullopt, 0})), (std::vector<std::int64_t>{7}));
  EXPECT_EQ(Ids(*c.Find({"gm on", std::nullopt, 0})), (std::vector<std::int64_t>{7}));
}

TEST(Collection, RefusesWhatCannotGoIntoASlot) {
  TempFolder tmp;
  Collection c = OpenOk(tmp.File("s.sqlite"));
  // The name in the 17-character case is split into two literals because the c after \xE1 is a hex
  // digit and would be read as part of the escape.
  const struct {
    Message bytes;
    std::string name;
    CollectionErrc code;
  } cases[] = {
      {{}, "", CollectionErrc::kBadMessage},
      {{0xF0, 0x01, 0x02}, "", CollectionErrc::kBadMessage},                  // no F7
      {{0xF0, 0x81, 0xF7}, "", CollectionErrc::kBadMessage},                  // status byte inside
      {{0xF0, 0x01, 0xF7, 0xF0, 0x02, 0xF7}, "", CollectionErrc::kBadMessage}, // two messages
      {Message(17, 0x01), "", CollectionErrc::kBadMessage},
      {Gm(), "sedmn\xE1""ct znak\xF9 !!", CollectionErrc::kBadName},          // 17 characters
      {Gm(), "tab\there", CollectionErrc::kBadName},
  };
  for (const auto& k : cases) {
    auto r = c.Add(Msg(k.bytes, k.name));
    ASSERT_FALSE(r.ok()) << k.name;
    EXPECT_EQ(r.error().code, k.code) << k.name;
  }
  Message sixteen(16, 0x01);
  sixteen.front() = 0xF0;
  sixteen.back() = 0xF7;
  // The longest message and the longest name together. The name is sixteen characters of one byte
  // each in Windows-1250, though each takes two bytes in UTF-8, so the limit must not be applied
  // to the converted text.
  EXPECT_TRUE(c.Add(Msg(sixteen, "\xB9\xB9\xB9\xB9\xB9\xB9\xB9\xB9\xB9\xB9\xB9\xB9\xB9\xB9\xB9\xB9")).ok());
  // Only the last message went in; none of the refused ones left a row behind.
  EXPECT_EQ(*c.Count(), 1);
}

class Search : public ::testing::Test {
 protected:
  // The order of adding matters, since an empty search is expected to return the newest first. The
  // name of the second is in Windows-1250, while tags, notes and search texts are UTF-8.
  void SetUp() override {
    gm = c.Add(Msg(Gm(), "GM On", {"Univerzální"}))->id;
    roland = c.Add(Msg(Roland(), "\x8Elu\x9Dou\xE8k\xFD pad", {"Roland", "JV-1080"}, "z kurzu v Brně"))->id;
    other = c.Add(Msg({0xF0, 0x43, 0x10, 0x4C, 0xF7}, "Yamaha XG", {"Roland/pady"}))->id;
  }
  // A failed search is reported and then returned as an empty list, so a test expecting nothing
  // still fails.
  std::vector<std::int64_t> Found(const std::string& text, std::optional<std::string> tag = {}) {
    Query q;
    q.text = text;
    q.tag = std::move(tag);
    auto r = c.Find(q);
    EXPECT_TRUE(r.ok()) << (r.ok() ? "" : r.error().detail);
    return r.ok() ? Ids(*r) : std::vector<std::int64_t>{};
  }
  TempFolder tmp;
  // Declared after tmp, so it is closed before the temporary folder goes away.
  Collection c = OpenOk(tmp.File("s.sqlite"));
  std::int64_t gm = 0, roland = 0, other = 0;
};

TEST_F(Search, FindsByNameTagNoteAndBytes) {
  using V = std::vector<std::int64_t>;
  EXPECT_EQ(Found(""), (V{other, roland, gm}));  // newest first
  EXPECT_EQ(Found("gm"), (V{gm}));               // two letters: no trigram
  EXPECT_EQ(Found("Žluťoučký"), (V{roland}));  // the name as UTF-8
  EXPECT_EQ(Found("žluťou"), (V{roland}));                        // part of it, other case
  EXPECT_EQ(Found("brně"), (V{roland}));                             // the note
  EXPECT_EQ(Found("roland"), (V{other, roland}));                          // tags
  // One message has "pad" in its name and the other inside the tag Roland/pady. The words may
  // match in different fields and as parts of longer words.
  EXPECT_EQ(Found("roland pad"), (V{other, roland}));                      // every word somewhere
  EXPECT_EQ(Found("roland jv"), (V{roland}));
  EXPECT_EQ(Found("7E 7F"), (V{gm}));                                      // a run of bytes
  // Bytes may be written without spaces and in lower case.
  EXPECT_EQ(Found("7e7f09"), (V{gm}));
  EXPECT_EQ(Found("41"), (V{roland}));                                     // one byte
  EXPECT_EQ(Found("E7"), (V{}));                   // 7E 7F holds "E 7" only across a byte boundary
  EXPECT_EQ(Found("7F7E"), (V{}));                 // a run in the other order
  EXPECT_EQ(Found("7F 7E"), (V{}));                // hex pairs: a run, not two words
  // The other message also has a tag with "roland" but no byte 41, so the hex word is what narrows
  // the result.
  EXPECT_EQ(Found("roland 41"), (V{roland}));      // a word of hex among words: in the bytes
  EXPECT_EQ(Found("nic takového"), (V{}));
  EXPECT_EQ(Found("50%"), (V{}));                  // LIKE's own characters are plain
  // Without the quote, "pad" would find two messages. The quote is searched for as an ordinary
  // character, and none of the texts has one.
  EXPECT_EQ(Found("\"pad"), (V{}));                // a quote cannot break the query
}

TEST_F(Search, ATagNarrowsToExactlyThatTag) {
  using V = std::vector<std::int64_t>;
  EXPECT_EQ(Found("", "Roland"), (V{roland}));
  // Both messages contain "pad", but only this one carries the tag: text and tag must both hold.
  EXPECT_EQ(Found("pad", "Roland/pady"), (V{other}));
  // The tag filter is exact in letter case too, unlike the search text, where "roland" finds
  // "Roland".
  EXPECT_EQ(Found("", "roland"), (V{}));
}

TEST_F(Search, EditsAreFoundAtOnceAndRemovalsAreGone) {
  using V = std::vector<std::int64_t>;
  ASSERT_TRUE(c.Rename(gm, "Reset zvuku").ok());
  EXPECT_EQ(Found("reset"), (V{gm}));
  EXPECT_EQ(Found("GM On"), (V{}));
  ASSERT_TRUE(c.SetTags(gm, {"oblíbené"}).ok());
  EXPECT_EQ(Found("oblíben"), (V{gm}));
  EXPECT_EQ(Found("", "Univerzální"), (V{}));
  ASSERT_TRUE(c.SetNote(gm, "na začátek").ok());
  EXPECT_EQ(Found("začátek"), (V{gm}));
  ASSERT_TRUE(c.Remove(roland).ok());
  EXPECT_EQ(Found("roland"), (V{other}));
  EXPECT_EQ(c.Get(roland).error().code, CollectionErrc::kNotFound);
  EXPECT_EQ(c.Remove(roland).error().code, CollectionErrc::kNotFound);
  EXPECT_EQ(c.Rename(roland, "x").error().code, CollectionErrc::kNotFound);
  EXPECT_EQ(*c.Tags(), (std::vector<std::string>{"Roland/pady", "oblíbené"}));
}

// The seed makes whole sets differ, so that a comparison can tell which of them was stored.
std::vector<SlotImage> SomeSlots(std::uint8_t seed) {
  std::vector<SlotImage> slots(kSetSlots);
  for (int i = 0; i < kSetSlots; ++i) {
    slots[i].description = std::string(16, ' ');
    slots[i].description[0] = static_cast<char>('A' + i % 26);
    // Both the index and the seed must stay below 0x80 to be data bytes, which limits kSetSlots to
    // 128 here.
    slots[i].message = {0xF0, static_cast<std::uint8_t>(i), seed, 0xF7};
  }
  return slots;
}

TEST(Sets, AreSavedReplacedListedAndRemoved) {
  TempFolder tmp;
  Collection c = OpenOk(tmp.File("s.sqlite"));
  ASSERT_TRUE(c.SaveSet("Koncert", SomeSlots(1)).ok());
  ASSERT_TRUE(c.SaveSet("Zkouška", SomeSlots(2)).ok());
  ASSERT_TRUE(c.SaveSet("Koncert", SomeSlots(3)).ok());
  auto sets = c.Sets();
  ASSERT_TRUE(sets.ok());
  ASSERT_EQ(sets->size(), 2u);
  EXPECT_EQ((*sets)[0].name, "Koncert");
  auto set = c.GetSet("Koncert");
  ASSERT_TRUE(set.ok());
  EXPECT_EQ(set->images, SomeSlots(3));
  EXPECT_EQ(c.GetSet("není").error().code, CollectionErrc::kNotFound);
  EXPECT_EQ(c.SaveSet("", SomeSlots(1)).error().code, CollectionErrc::kBadSet);
  EXPECT_EQ(c.SaveSet("Krátká", std::vector<SlotImage>(63)).error().code, CollectionErrc::kBadSet);
  ASSERT_TRUE(c.RemoveSet("Koncert").ok());
  EXPECT_EQ(c.RemoveSet("Koncert").error().code, CollectionErrc::kNotFound);
  EXPECT_EQ(c.Sets()->size(), 1u);
}

TEST(Transaction, RolledBackOrDroppedKeepsNothing) {
  TempFolder tmp;
  const std::string path = tmp.File("s.sqlite");
  {
    Collection c = OpenOk(path);
    ASSERT_TRUE(c.Begin().ok());
    ASSERT_TRUE(c.Add(Msg(Gm(), "a")).ok());
    c.Rollback();
    EXPECT_EQ(*c.Count(), 0);
    ASSERT_TRUE(c.Begin().ok());
    ASSERT_TRUE(c.Add(Msg(Gm(), "a")).ok());
    ASSERT_TRUE(c.Add(Msg(Roland(), "b")).ok());
  }
  EXPECT_EQ(*OpenOk(path).Count(), 0);
}

// Files that are no collection of this build: refused, and left as they were.
std::string Bytes(const std::string& path) {
  // Reads the raw file, so a comparison before and after shows any write to it.
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

TEST(Open, RefusesForeignDamagedAndNewerFilesLeavingThemAlone) {
  TempFolder tmp;
  const std::string garbage = tmp.File("garbage.sqlite");
  std::ofstream(garbage, std::ios::binary) << std::string(5000, 'x');
  const std::string foreign = tmp.File("foreign.sqlite");
  // A valid SQLite database without anything of a collection, which must be told apart from a
  // damaged file.
  Sql(foreign, "CREATE TABLE t(a); INSERT INTO t VALUES (1);");
  const std::string newer = tmp.File("newer.sqlite");
  // The temporary collection is closed at the end of this statement, so the version is changed in
  // a file nobody holds open.
  OpenOk(newer);
  Sql(newer, "PRAGMA user_version = " + std::to_string(kSchemaVersion + 1));
  const std::string damaged = tmp.File("damaged.sqlite");
  {
    Collection c = OpenOk(damaged);
    for (int i = 0; i < 300; ++i) {
      // The low seven bits and the rest go into separate bytes, which keeps both below 0x80 and
      // every message different: 299 gives 2B 02. Equal messages would be kept once and fill fewer
      // pages.
      Message m = {0xF0, static_cast<std::uint8_t>(i & 0x7F), static_cast<std::uint8_t>(i >> 7), 0xF7};
      ASSERT_TRUE(c.Add(Msg(m, "zpr\xE1va")).ok());
    }
  }
  // Moves everything from the write-ahead log into the main file and ends WAL mode. Otherwise
  // intact copies of the pages could still be read from the log and hide the damage.
  Sql(damaged, "PRAGMA wal_checkpoint(TRUNCATE); PRAGMA journal_mode = DELETE;");
  {
    // Pages past the header overwritten: the header is intact, the tables are not.
    std::fstream f(damaged, std::ios::binary | std::ios::in | std::ios::out);
    // Opened for both reading and writing, the file is not cut, so only the 8192 bytes from offset
    // 4196 on change and its size stays.
    f.seekp(4096 + 100);
    const std::string junk(8192, '\x55');
    f.write(junk.data(), static_cast<std::streamsize>(junk.size()));
  }
  const struct {
    std::string path;
    CollectionErrc code;
  } cases[] = {
      {garbage, CollectionErrc::kCorrupt},
      {foreign, CollectionErrc::kNotCollection},
      {newer, CollectionErrc::kNewerVersion},
  };
  for (const auto& k : cases) {
    const std::string before = Bytes(k.path);
    auto r = Collection::Open(k.path);
    ASSERT_FALSE(r.ok()) << k.path;
    EXPECT_EQ(r.error().code, k.code) << k.path;
    EXPECT_EQ(r.error().path, k.path);
    // EXPECT_TRUE on the comparison, not EXPECT_EQ, keeps whole binary files out of the failure
    // message.
    EXPECT_TRUE(Bytes(k.path) == before) << k.path << " was changed";
  }
  EXPECT_EQ(Collection::Open(newer).error().version, kSchemaVersion + 1);
  // A damaged page shows when it is read: the search must say so, not find nothing.
  const std::string before = Bytes(damaged);
  auto c = Collection::Open(damaged);
  // The damage may be noticed on opening or only on reading the rows. Either is accepted, provided
  // the code is kCorrupt.
  if (c.ok()) {
    auto found = c->Find({});
    ASSERT_FALSE(found.ok());
    EXPECT_EQ(found.error().code, CollectionErrc::kCorrupt);
  } else {
    EXPECT_EQ(c.error().code, CollectionErrc::kCorrupt);
  }
  EXPECT_TRUE(Bytes(damaged) == before) << "the damaged file was changed";
}

// Every collection is in WAL mode: a damaged one must be found there too,
// before anything is written to it, by each way of changing it.
TEST(Damaged, NoChangeIsMadeToADamagedFileAndItsBytesStayAsTheyWere) {
  const struct {
    const char* what;
    std::function<Result<void, CollectionError>(Collection&)> change;
  } changes[] = {
      {"add",
       [](Collection& c) -> Result<void, CollectionError> {
         const auto added = c.Add(Msg(Gm(), "GM"));
         if (!added) return Fail(added.error());
         return {};
       }},
      {"rename", [](Collection& c) { return c.Rename(1, "nový"); }},
      {"save set", [](Collection& c) { return c.SaveSet("Sada", SomeSlots(1)); }},
      {"begin (an import)", [](Collection& c) { return c.Begin(); }},
      {"asked before slow work", [](Collection& c) { return c.CheckWritable(); }},
  };
  for (const auto damage : test::kDamages) {
    for (const auto& k : changes) {
      SCOPED_TRACE(std::string(test::DamageName(damage)) + ", " + k.what);
      TempFolder tmp;
      const std::string path = tmp.File("s.sqlite");
      ASSERT_TRUE(test::MakeDamagedCollection(path, damage));
      const std::string before = Bytes(path);
      {
        auto c = Collection::Open(path);
        const auto done = c.ok() ? k.change(*c) : Result<void, CollectionError>(Fail(c.error()));
        ASSERT_FALSE(done.ok());
        EXPECT_EQ(done.error().code, CollectionErrc::kCorrupt);
        EXPECT_EQ(done.error().path, path);
      }
      EXPECT_TRUE(Bytes(path) == before) << "the damaged file was changed";
    }
  }
}

TEST(Open, AFolderOrNoPathIsRefused) {
  TempFolder tmp;
  EXPECT_EQ(Collection::Open(tmp.path().string()).error().code, CollectionErrc::kCannotOpen);
  // SQLite itself takes an empty name as a request for a temporary database, so the refusal has to
  // come from Collection.
  EXPECT_EQ(Collection::Open("").error().code, CollectionErrc::kCannotOpen);
  // Opening read-only must not create the missing file.
  EXPECT_EQ(Collection::Open(tmp.File("missing.sqlite"), {.read_only = true}).error().code,
            CollectionErrc::kCannotOpen);
}

// SQLite takes '%', '?' and '#' in a URI filename for an escape, the query
// and the fragment: a path holding them is the file it names, written, read,
// and read through the fallback for a folder that cannot be written (as
// nobody only: root may write any folder, scripts/unprivileged_tests.sh).
TEST(Open, APathWithUriCharactersIsTheFileItNames) {
  namespace fs = std::filesystem;
  for (const std::string name : {"100% jistě", "co?", "#1", "a%3Fb?c#d"}) {
    SCOPED_TRACE(name);
    TempFolder tmp;
    const fs::path folder = tmp.path() / name;
    fs::create_directories(folder);
    const std::string path = (folder / (name + ".sqlite")).string();
    {
      Collection c = OpenOk(path);
      ASSERT_TRUE(c.Add(Msg(Gm(), "GM")).ok());
    }
    EXPECT_TRUE(fs::is_regular_file(path));
    EXPECT_EQ(std::distance(fs::directory_iterator(tmp.path()), fs::directory_iterator()), 1);
    if (geteuid() != 0) {
      fs::permissions(path, fs::perms::owner_read);
      fs::permissions(folder, fs::perms::owner_read | fs::perms::owner_exec);
      Collection c = OpenOk(path);
      EXPECT_TRUE(c.read_only());
      EXPECT_EQ(*c.Count(), 1);
      fs::permissions(folder, fs::perms::owner_all);
    }
    EXPECT_EQ(*OpenOk(path, {.read_only = true}).Count(), 1);
  }
}

// Files and folders this user may not write: root may write them all, so
// these run as nobody too (scripts/unprivileged_tests.sh).
TEST(ReadOnly, AFileOrFolderThatCannotBeWrittenIsReadAndNeverChanged) {
  if (geteuid() == 0) GTEST_SKIP() << "root may write any file; run as another user (scripts/unprivileged_tests.sh)";
  namespace fs = std::filesystem;
  for (const bool folder_too : {false, true}) {
    TempFolder tmp;
    const std::string path = tmp.File("s.sqlite");
    {
      Collection c = OpenOk(path);
      ASSERT_TRUE(c.Add(Msg(Gm(), "GM")).ok());
      ASSERT_TRUE(c.SaveSet("Sada", SomeSlots(1)).ok());
    }
    fs::permissions(path, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    if (folder_too) fs::permissions(tmp.path(), fs::perms::owner_read | fs::perms::owner_exec);
    const std::string before = Bytes(path);
    {
      Collection c = OpenOk(path);
      EXPECT_TRUE(c.read_only()) << folder_too;
      EXPECT_EQ(*c.Count(), 1);
      EXPECT_EQ(Ids(*c.Find({"gm", std::nullopt, 0})).size(), 1u);
      EXPECT_EQ(c.GetSet("Sada")->images, SomeSlots(1));
      const auto added = c.Add(Msg(Roland(), "R"));
      ASSERT_FALSE(added.ok());
      EXPECT_EQ(added.error().code, CollectionErrc::kReadOnly);
      EXPECT_EQ(added.error().path, path);
      EXPECT_EQ(c.Rename(1, "x").error().code, CollectionErrc::kReadOnly);
      EXPECT_EQ(c.SaveSet("Jiná", SomeSlots(2)).error().code, CollectionErrc::kReadOnly);
      EXPECT_EQ(c.Begin().error().code, CollectionErrc::kReadOnly);
    }
    EXPECT_TRUE(Bytes(path) == before) << folder_too;
    fs::permissions(tmp.path(), fs::perms::owner_all);
  }
}

TEST(ReadOnly, AskedForItNothingIsWrittenEvenWhereItCouldBe) {
  TempFolder tmp;
  const std::string path = tmp.File("s.sqlite");
  { ASSERT_TRUE(OpenOk(path).Add(Msg(Gm(), "GM")).ok()); }
  Collection c = OpenOk(path, {.read_only = true, .max_pages = 0});
  EXPECT_TRUE(c.read_only());
  EXPECT_EQ(*c.Count(), 1);
  EXPECT_EQ(c.Remove(1).error().code, CollectionErrc::kReadOnly);
  EXPECT_EQ(*OpenOk(path).Count(), 1);
}

TEST(TwoConnections, SeeEachOthersChangesAtOnce) {
  TempFolder tmp;
  const std::string path = tmp.File("s.sqlite");
  Collection window = OpenOk(path);
  Collection companion = OpenOk(path);
  const auto id = companion.Add(Msg(Gm(), "GM"));
  ASSERT_TRUE(id.ok());
  EXPECT_EQ(window.Get(id->id)->name, "GM");
  // One holds a transaction open; the other's change, begun meanwhile,
  // waits for it (the busy time-out) and goes in, whichever comes first.
  ASSERT_TRUE(window.Begin().ok());
  ASSERT_TRUE(window.Add(Msg(Roland(), "R")).ok());
  std::thread later([&] { ASSERT_TRUE(companion.Rename(id->id, "GM zap").ok()); });
  ASSERT_TRUE(window.Commit().ok());
  later.join();
  EXPECT_EQ(window.Get(id->id)->name, "GM zap");
  EXPECT_EQ(*companion.Count(), 2);
}

TEST(DefaultPath, FollowsXdgDataHomeUnlessRelative) {
  const char* saved_data = std::getenv("XDG_DATA_HOME");
  // A copy, because the pointer from getenv may no longer be valid once setenv changes the
  // variable.
  const std::string keep = saved_data ? saved_data : "";
  setenv("XDG_DATA_HOME", "/data/here", 1);
  EXPECT_EQ(DefaultCollectionPath(), "/data/here/pelikor/sbirka.sqlite");
  // A relative path in this variable is ignored and the folder under HOME used instead; the next
  // line gives HOME a value in case it has none.
  setenv("XDG_DATA_HOME", "relative/dir", 1);
  setenv("HOME", std::getenv("HOME") ? std::getenv("HOME") : "/home/x", 1);
  EXPECT_EQ(DefaultCollectionPath(), std::string(std::getenv("HOME")) + "/.local/share/pelikor/sbirka.sqlite");
  // Unset and empty are different states, so a variable that was missing is removed again and not
  // set to an empty string.
  if (saved_data) setenv("XDG_DATA_HOME", keep.c_str(), 1); else unsetenv("XDG_DATA_HOME");
}

}  // namespace
}  // namespace pelikor::collection
