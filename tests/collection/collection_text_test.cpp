// The collection's failures and an import's report as the programs say them:
// the file is named wherever one is concerned, and each fault has its words.

#include "wording/collection_text.h"

#include <gtest/gtest.h>

#include <set>

namespace pelikor::collection {
namespace {

TEST(CollectionText, NamesTheFileAndSaysWhatBecameOfIt) {
  const struct {
    CollectionErrc code;
    const char* says;
  } cases[] = {
      {CollectionErrc::kCannotOpen, "Sbírku /d/s.sqlite nelze otevřít ani založit."},
      {CollectionErrc::kCorrupt, "Soubor /d/s.sqlite není čitelná sbírka"},
      {CollectionErrc::kNotCollection, "Soubor /d/s.sqlite je databáze jiného programu"},
      {CollectionErrc::kNewerVersion, "(verze sbírky 7, tento program zná nejvýše 2)"},
      {CollectionErrc::kReadOnly, "Sbírku /d/s.sqlite lze jen číst"},
      {CollectionErrc::kBusy, "Sbírku /d/s.sqlite drží jiný program"},
      {CollectionErrc::kDiskFull, "Na disku se sbírkou /d/s.sqlite došlo místo"},
      {CollectionErrc::kIoError, "nedokázal číst nebo zapsat sbírku /d/s.sqlite"},
      {CollectionErrc::kNotFound, "Ve sbírce /d/s.sqlite nic takového není."},
      {CollectionErrc::kBadMessage, "není jedna úplná zpráva SysEx"},
      {CollectionErrc::kBadName, "víc než 16 znaků"},
      {CollectionErrc::kBadSet, "všech 64 slotů"},
      {CollectionErrc::kInternal, "Sbírka /d/s.sqlite: SQLite hlásí chybu (disk I/O error)."},
  };
  std::set<std::string> texts;
  for (const auto& k : cases) {
    const CollectionError e{k.code, "/d/s.sqlite", "disk I/O error", 7};
    const std::string text = wording::CollectionErrorText(e);
    EXPECT_NE(text.find(k.says), std::string::npos) << text;
    texts.insert(text);
  }
  EXPECT_EQ(texts.size(), std::size(cases));
  // A damaged file's words say how to go on without it.
  EXPECT_NE(wording::CollectionErrorText({CollectionErrc::kCorrupt, "/d/s.sqlite", "", 0}).find("odložte ho stranou"),
            std::string::npos);
  // A name from the file system cannot steer the terminal.
  EXPECT_EQ(wording::CollectionErrorText({CollectionErrc::kBusy, "/d/\x1b[2Jx", "", 0}).find('\x1b'), std::string::npos);
}

TEST(CollectionText, GivesEachBrokenFileItsReason) {
  // Path and code are set before fill runs, so a fill adds only the details its code needs. The
  // auto parameter lets each call pass its own lambda.
  const auto broken = [](BrokenErrc code, auto fill) {
    BrokenFile b;
    b.path = "/d/f";
    b.code = code;
    fill(b);
    return wording::BrokenFileText(b);
  };
  // For codes whose expected text holds nothing beyond the path and fixed words.
  const auto none = [](BrokenFile&) {};
  EXPECT_EQ(broken(BrokenErrc::kNotFound, none), "/d/f: soubor ani složka neexistuje");
  EXPECT_EQ(broken(BrokenErrc::kUnknownKind, none), "/d/f: neznámý druh souboru (sbírka čte .syx, .json, .mid a .midi)");
  EXPECT_EQ(broken(BrokenErrc::kSyx, [](BrokenFile& b) { b.syx = {midi::SyxStreamErrc::kUnterminated, 12}; }),
            "/d/f: zpráva od bajtu 12 nekončí bajtem F7");
  EXPECT_EQ(broken(BrokenErrc::kMidi, [](BrokenFile& b) { b.smf = {midi::SmfErrc::kTruncated, 40}; }),
            "/d/f: soubor MIDI je u bajtu 40 useknutý");
  // Matches only up to the colon and space, leaving open what the text says about EACCES.
  EXPECT_NE(broken(BrokenErrc::kCannotRead, [](BrokenFile& b) { b.sys_errno = EACCES; }).find("/d/f: soubor nelze přečíst: "),
            std::string::npos);
  // A backup says it in the backup's own words, naming the file.
  const std::string json = broken(BrokenErrc::kJson, [](BrokenFile& b) {
    b.json.code = backup::BackupErrc::kNotJson;
    b.json.offset = 3;
  });
  EXPECT_NE(json.find("/d/f"), std::string::npos) << json;
}

TEST(CollectionText, ReportsTheCountsOnOneLine) {
  ImportReport r;
  r.counts = {12, 30, 4, 2};
  r.broken.resize(1);
  EXPECT_EQ(wording::ImportCountsText(r),
            "Přečteno souborů: 12, přidáno zpráv: 30, už ve sbírce: 4, příliš dlouhé: 2, vadné soubory: 1.");
  r.counts.skipped_bytes = 3;
  r.unreadable.push_back({"/d/zamčeno", EACCES});
  EXPECT_EQ(wording::ImportCountsText(r),
            "Přečteno souborů: 12, přidáno zpráv: 30, už ve sbírce: 4, příliš dlouhé: 2, vadné soubory: 1, "
            "přeskočeno bajtů mimo zprávy: 3, nečitelné složky: 1.");
}

// The companion and the window say the same: every problem named with its
// reason, then the counts, then why the import ended early.
TEST(CollectionText, SummarisesTheWholeImport) {
  ImportReport r;
  r.counts = {3, 5, 1, 0, 2};
  BrokenFile b;
  b.path = "/d/a.syx";
  b.code = BrokenErrc::kCannotRead;
  b.sys_errno = EACCES;
  r.broken.push_back(b);
  r.unreadable.push_back({"/d/tajné", EACCES});
  r.stopped = true;
  EXPECT_EQ(wording::ImportSummaryLines(r),
            (std::vector<std::string>{
                "/d/a.syx: soubor nelze přečíst: přístup odepřen",
                "/d/tajné: složku nelze přečíst: přístup odepřen",
                "Přečteno souborů: 3, přidáno zpráv: 5, už ve sbírce: 1, příliš dlouhé: 0, vadné soubory: 1, "
                "přeskočeno bajtů mimo zprávy: 2, nečitelné složky: 1.",
                "Import byl přerušen; soubory přečtené do té doby ve sbírce zůstaly.",
            }));
  r.failed = CollectionError{CollectionErrc::kDiskFull, "/d/s.sqlite", "", 0};
  EXPECT_EQ(wording::ImportSummaryOf(r).ending, "Na disku se sbírkou /d/s.sqlite došlo místo: změna nebyla uložena.");
}

}  // namespace
}  // namespace pelikor::collection
