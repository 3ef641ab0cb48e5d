/*
 * Checks the conversions between text and a slot's bytes: hex to at most 16 message bytes and
 * back, and a description to a 16-byte Windows-1250 field padded with blanks. Refusals come back
 * as error values with a code and a position, not as exceptions, so each table row holds either
 * the expected bytes or the expected error.
 */
#include "slots/slot_text_codec.h"

#include <gtest/gtest.h>

#include <optional>

namespace pelikor {
namespace {

using Bytes = std::vector<std::uint8_t>;

// One row expects either bytes or a refusal: code decides which, and offset is compared only when
// code is set.
struct HexCase {
  std::string text;
  Bytes bytes;                        // when accepted
  std::optional<HexErrc> code;        // when refused
  std::size_t offset = 0;
};

// Offsets count from 0 in the text, blanks included. Sixteen pairs with 15 blanks between them are
// 47 long, so with " 00" added the first digit too many is at 48. An unpaired digit is reported at
// the digit itself: F07 E gives 2, the 7.
TEST(ParseMessageHex, AcceptsPairsAndRefusesTheRestSayingWhere) {
  const std::string sixteen = "F0 01 02 03 04 05 06 07 08 09 0A 0B 0C 0D 0E F7";
  const HexCase cases[] = {
      {"F07E7F0901F7", {0xF0, 0x7E, 0x7F, 0x09, 0x01, 0xF7}, {}},
      {"F0 7E 7F 09 01 F7", {0xF0, 0x7E, 0x7F, 0x09, 0x01, 0xF7}, {}},
      {"f0 7e7F", {0xF0, 0x7E, 0x7F}, {}},
      {"  F0\t7E\r\n7F  ", {0xF0, 0x7E, 0x7F}, {}},
      {"", {}, {}},
      {"   ", {}, {}},
      {sixteen, Bytes{0xF0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 0xF7}, {}},
      {std::string(32, 'f'), Bytes(16, 0xFF), {}},
      // A digit without its pair: at the end, or split from it by a blank.
      {"F0F", {}, HexErrc::kUnpairedDigit, 2},
      {"F0 7", {}, HexErrc::kUnpairedDigit, 3},
      {"F 0", {}, HexErrc::kUnpairedDigit, 0},
      {"F07 E", {}, HexErrc::kUnpairedDigit, 2},
      {"F0 G7", {}, HexErrc::kBadCharacter, 3},
      {"0x12", {}, HexErrc::kBadCharacter, 1},
      {"F0,F7", {}, HexErrc::kBadCharacter, 2},
      {std::string("F0\0F7", 5), {}, HexErrc::kBadCharacter, 2},
      {"\xC5\x99", {}, HexErrc::kBadCharacter, 0},
      // 17 bytes: the offset is the first digit past the 16th byte.
      {sixteen + " 00", {}, HexErrc::kTooManyBytes, sixteen.size() + 1},
      {std::string(33, '0'), {}, HexErrc::kTooManyBytes, 32},
      // Precedence: what more digits cannot mend is said first.
      {std::string(33, '0') + "X", {}, HexErrc::kBadCharacter, 33},
      {"F" + std::string(32, '0'), {}, HexErrc::kTooManyBytes, 32},
  };
  for (const HexCase& c : cases) {
    const auto r = ParseMessageHex(c.text);
    if (!c.code) {
      // A fatal check, because the value may be read only once it is known to be there; a failure
      // here ends the whole test, not just the row.
      ASSERT_TRUE(r) << c.text;
      EXPECT_EQ(*r, c.bytes) << c.text;
    } else {
      ASSERT_FALSE(r) << c.text;
      EXPECT_EQ(r.error().code, *c.code) << c.text;
      EXPECT_EQ(r.error().offset, c.offset) << c.text;
    }
  }
}

TEST(FormatMessageHex, BothFormsReadBackAsTheBytes) {
  // Steps of 17 give 0x00, 0x11 and so on to 0xFF: 16 bytes that put each hex digit in both places
  // and just fit the parser's limit.
  const Bytes all = [] {
    Bytes b;
    for (int v = 0; v < 256; v += 17) b.push_back(static_cast<std::uint8_t>(v));
    return b;
  }();
  EXPECT_EQ(FormatMessageHex(Bytes{0xF0, 0x0A, 0x7E, 0xF7}, HexSpacing::kCompact), "F00A7EF7");
  EXPECT_EQ(FormatMessageHex(Bytes{0xF0, 0x0A, 0x7E, 0xF7}, HexSpacing::kBetweenBytes), "F0 0A 7E F7");
  EXPECT_EQ(FormatMessageHex(Bytes{}, HexSpacing::kBetweenBytes), "");
  for (const auto spacing : {HexSpacing::kCompact, HexSpacing::kBetweenBytes}) {
    const auto back = ParseMessageHex(FormatMessageHex(all, spacing));
    ASSERT_TRUE(back);
    EXPECT_EQ(*back, all);
  }
}

// The index is compared for every refused row, so the -1 left in the kTooLong and kNotCp1250 rows
// is itself expected; in this table only kControl names a place.
struct DescriptionCase {
  std::string utf8;
  std::string field;                    // when accepted
  std::optional<DescriptionErrc> code;  // when refused
  int index = -1;
};

// Length counts characters, not UTF-8 bytes: the long Czech row has 22 bytes yet fills the field
// exactly, since Windows-1250 spends one byte on each character. Broken UTF-8, such as a lone
// 0xC3, is refused with the same code as a character outside the code page.
TEST(DescriptionFieldFromUtf8, PadsWhatFitsAndSaysWhyTheRestDoesNot) {
  const DescriptionCase cases[] = {
      {"", std::string(16, ' '), {}},
      {"Popis", "Popis           ", {}},
      {" a b", " a b            ", {}},
      {std::string(16, 'x'), std::string(16, 'x'), {}},
      {"ř", "\xF8               ", {}},
      {"Žluťoučký kůň úp", "\x8Elu\x9Dou\xE8k\xFD k\xF9\xF2 \xFAp", {}},  // 16 characters, 22 UTF-8 bytes
      {std::string(17, 'x'), {}, DescriptionErrc::kTooLong},
      {"Žluťoučký kůň úpě", {}, DescriptionErrc::kTooLong},
      {"ñandú", {}, DescriptionErrc::kNotCp1250},
      {"Popis ♪", {}, DescriptionErrc::kNotCp1250},
      {"\xC3", {}, DescriptionErrc::kNotCp1250},
      {"tab\there", {}, DescriptionErrc::kControl, 3},
      {"a\rb", {}, DescriptionErrc::kControl, 1},
      {std::string("\0b", 2), {}, DescriptionErrc::kControl, 0},
      {"\x7F", {}, DescriptionErrc::kControl, 0},
      // Precedence: a character it cannot hold, then the length, then control.
      {std::string(17, '\n') + "ñ", {}, DescriptionErrc::kNotCp1250},
      {std::string(17, '\n'), {}, DescriptionErrc::kTooLong},
  };
  for (const DescriptionCase& c : cases) {
    const auto r = DescriptionFieldFromUtf8(c.utf8);
    if (!c.code) {
      ASSERT_TRUE(r) << c.utf8;
      EXPECT_EQ(*r, c.field) << c.utf8;
    } else {
      ASSERT_FALSE(r) << c.utf8;
      EXPECT_EQ(r.error().code, *c.code) << c.utf8;
      EXPECT_EQ(r.error().index, c.index) << c.utf8;
    }
  }
}

TEST(DescriptionField, TakesWindows1250BytesAsTheyAre) {
  // Bytes Windows-1250 leaves undefined are a device's to hold; only the
  // JSON backup, which must spell them as UTF-8, refuses them.
  EXPECT_EQ(DescriptionField("\x81\xF8").value(), "\x81\xF8" + std::string(14, ' '));
  // Each byte is already one character here, so 16 of them fit and 17 do not, though neither text
  // is valid UTF-8.
  EXPECT_EQ(DescriptionField(std::string(16, '\xF8')).value(), std::string(16, '\xF8'));
  EXPECT_EQ(DescriptionField(std::string(17, '\xF8')).error().code, DescriptionErrc::kTooLong);
  EXPECT_EQ(DescriptionField("a\nb").error().code, DescriptionErrc::kControl);
}

}  // namespace
}  // namespace pelikor
