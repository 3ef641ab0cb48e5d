// The shared wording: Format's filling, Czech counts, the system's reasons,
// and how a backup file's error names its place.

#include <gtest/gtest.h>

#include <cerrno>

#include "wording/errno_text.h"
#include "wording/error_text.h"
#include "wording/escaped.h"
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
      {error(BackupErrc::kNotJson, -1, -1, -1), "Soubor b.json není platný JSON."},
      {error(BackupErrc::kJsonNumberTooLarge, -1, -1, 19, "1e400"),
       "Soubor b.json, bajt 19: číslo 1e400 je mimo rozsah (text, např. zpráva, patří do uvozovek)."},
      {error(BackupErrc::kNotRegularFile, -1, -1, -1),
       "b.json není obyčejný soubor (je to roura, zařízení nebo jiný zvláštní soubor); čte se jen ze souboru."},
  };
  for (const auto& [e, said] : cases) EXPECT_EQ(BackupErrorText(e, "b.json"), said);
  backup::BackupError unreadable = backup::MakeBackupError(BackupErrc::kCannotRead);
  unreadable.sys_errno = ENOENT;
  EXPECT_EQ(BackupErrorText(unreadable, "b.json"), "Soubor b.json nelze přečíst: soubor nebo složka neexistuje.");
}

// What a file holds, or how it is named, reaches a terminal or a dialog only
// escaped: no control character, no NUL to cut the text, no direction
// override; the letters of a Czech text stay as they are.
TEST(EscapedText, FileTextCannotSteerTheTerminal) {
  const std::pair<std::string, std::string> cases[] = {
      {"\x1b]0;PWNED\x07\x1b[2J", "\\x1B]0;PWNED\\x07\\x1B[2J"},
      {std::string("a\0b", 3), "a\\x00b"},
      {"\r\n\t\\", "\\r\\n\\t\\\\"},
      {"\x7f", "\\x7F"},
      {"\xC2\x9B" "2J", "\\u{009B}2J"},                 // C1 CSI, as UTF-8
      {"\x9B" "2J", "\\x9B2J"},                          // C1 CSI, a bare byte
      {"abc\xE2\x80\xAE" "nosj.exe", "abc\\u{202E}nosj.exe"},  // right-to-left override
      {"\xC0\xAF\xED\xA0\x80\xE2\x82", "\\xC0\\xAF\\xED\\xA0\\x80\\xE2\\x82"},  // overlong, surrogate, cut short
      {"Žluťoučký kůň 64×32 😀", "Žluťoučký kůň 64×32 😀"},
  };
  for (const auto& [text, shown] : cases) EXPECT_EQ(EscapedText(text), shown) << shown;
}

// The device's Windows-1250 text by the same rule: its letters as letters,
// its control bytes shown, never a second line or a cleared screen.
TEST(EscapedText, TheDevicesTextByTheSameRule) {
  const std::pair<std::string, std::string> cases[] = {
      {"\x1B[2J\nPad", "\\x1B[2J\\nPad"},
      {"\x8Elu\x9Dou\xE8k\xFD k\xF9\xF2", "Žluťoučký kůň"},
      {std::string("A\0\tB \x7F\x81", 7), "A\\x00\\tB \\x7F\xEF\xBF\xBD"},  // an undefined byte: the replacement character
      {"\x8E\x9A\x80", "Žš€"},
  };
  for (const auto& [cp1250, shown] : cases) EXPECT_EQ(EscapedDeviceText(cp1250), shown) << shown;
}

TEST(BackupErrorText, ShowsNeitherTheFilesTextNorItsNameRaw) {
  using backup::BackupErrc;
  const std::string hostile = std::string("\x1b]0;PWNED\x07\x1b[2J\0tail\xC2\x9B", 21);
  const auto raw = [](const std::string& s) {
    for (std::size_t i = 0; i < s.size(); ++i) {
      const auto c = static_cast<unsigned char>(s[i]);
      if (c < 0x20 || c == 0x7F || (c == 0xC2 && i + 1 < s.size() && static_cast<unsigned char>(s[i + 1]) < 0xA0))
        return true;
    }
    return false;
  };
  for (const BackupErrc code : {BackupErrc::kBadPosition, BackupErrc::kJsonNumberTooLarge, BackupErrc::kSyxNoStart,
                                BackupErrc::kSyxDataByte, BackupErrc::kNotJson, BackupErrc::kNotRegularFile,
                                BackupErrc::kBadMessageText}) {
    backup::BackupError e = backup::MakeBackupError(code);
    e.offset = code == BackupErrc::kBadPosition || code == BackupErrc::kBadMessageText ? -1 : 3;
    e.position = code == BackupErrc::kBadMessageText ? 2 : -1;
    e.text = hostile;
    const std::string said = BackupErrorText(e, "zá\x1b[2Jloha\n.json");
    EXPECT_FALSE(raw(said)) << EscapedText(said);
    EXPECT_NE(said.find("zá\\x1B[2Jloha\\n.json"), std::string::npos) << said;
    if (said.find("PWNED") != std::string::npos) {
      EXPECT_NE(said.find("\\x00tail\\u{009B}"), std::string::npos) << said;
    }
  }
}

}  // namespace
}  // namespace pelikor::wording
