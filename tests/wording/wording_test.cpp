// The shared wording: Format's filling, Czech counts, the system's reasons,
// and how a backup file's error names its place.

#include <gtest/gtest.h>

#include <cerrno>

#include "wording/errno_text.h"
#include "wording/error_text.h"
#include "wording/format.h"
#include "wording/plural.h"

namespace pelikor::wording {
namespace {

TEST(Format, FillsThePlacesInOrder) {
  EXPECT_EQ(Format("slot {} z {}", 3, 64), "slot 3 z 64");
  EXPECT_EQ(Format("{}{}", std::string("a"), 'b'), "ab");
  EXPECT_EQ(Format("{} a {}", 1), "1 a {}");    // a place without a value stays as it is
  EXPECT_EQ(Format("jen {}", 1, 2), "jen 1");   // a value without a place is dropped
  EXPECT_EQ(Format("port „{}“", "a{}b"), "port „a{}b“");  // a value is never a pattern
  EXPECT_EQ(Format("{} bajtů", std::size_t{18446744073709551615u}), "18446744073709551615 bajtů");
}

TEST(Format, ASentenceOfAClause) {
  EXPECT_EQ(Sentence("popis má víc než 16 znaků"), "Popis má víc než 16 znaků.");
  EXPECT_EQ(Sentence("Už velké"), "Už velké.");
  EXPECT_EQ(Sentence(""), ".");
}

TEST(Plural, CzechFormsByNumber) {
  const std::pair<long long, std::string> cases[] = {
      {0, "0 slotů"},  {1, "1 slot"},   {2, "2 sloty"},  {3, "3 sloty"},   {4, "4 sloty"},   {5, "5 slotů"},
      {11, "11 slotů"}, {12, "12 slotů"}, {21, "21 slotů"}, {22, "22 slotů"}, {64, "64 slotů"}, {101, "101 slotů"},
  };
  for (const auto& [n, text] : cases) EXPECT_EQ(Count(n, kSlots), text);
  EXPECT_EQ(Count(1, kMessages), "1 zpráva");
  EXPECT_EQ(Count(3, kMessages), "3 zprávy");
  EXPECT_EQ(Count(7, kMessages), "7 zpráv");
  EXPECT_EQ(Count(2, kCells), "2 buňky");
  EXPECT_EQ(Count(16, kCells), "16 buněk");
}

TEST(ErrnoText, CzechForWhatPortsAndFilesSay) {
  EXPECT_EQ(ErrnoText(ENOENT), "soubor nebo složka neexistuje");
  EXPECT_EQ(ErrnoText(EACCES), "přístup odepřen");
  EXPECT_EQ(ErrnoText(EBUSY), "zařízení je zaneprázdněno");
  EXPECT_EQ(ErrnoText(ENOSPC), "na disku není místo");
  EXPECT_EQ(ErrnoText(123456), "systémová chyba 123456");
}

// A fault in a file is placed by its byte where known, else by its slot, else
// by its place in the list (counted from 1).
TEST(BackupErrorText, NamesWhereTheFaultIs) {
  using backup::BackupErrc;
  const auto error = [](BackupErrc code, int entry, int position, long long offset, std::string text = {}) {
    backup::BackupError e = backup::MakeBackupError(code);
    e.entry = entry;
    e.position = position;
    e.offset = offset;
    e.text = std::move(text);
    return e;
  };
  const std::pair<backup::BackupError, std::string> cases[] = {
      {error(BackupErrc::kDescriptionNotCp1250, 1, 2, -1, "ñ"),
       "Soubor b.json, slot 2: popis obsahuje znak, který sada Windows-1250 nemá"},
      {error(BackupErrc::kBadPosition, 1, -1, -1, "70"), "Soubor b.json, 2. položka: pozice 70 není od 0 do 63"},
      {error(BackupErrc::kSyxDataByte, -1, -1, 5, "90"),
       "Soubor b.json, bajt 5: uvnitř zprávy je bajt 90; datové bajty musí být menší než 80"},
      {error(BackupErrc::kNotJson, -1, -1, 12), "Soubor b.json není platný JSON (chyba u bajtu 12)."},
  };
  for (const auto& [e, said] : cases) EXPECT_EQ(BackupErrorText(e, "b.json"), said);
  backup::BackupError unreadable = backup::MakeBackupError(BackupErrc::kCannotRead);
  unreadable.sys_errno = ENOENT;
  EXPECT_EQ(BackupErrorText(unreadable, "b.json"), "Soubor b.json nelze přečíst: soubor nebo složka neexistuje.");
}

}  // namespace
}  // namespace pelikor::wording
