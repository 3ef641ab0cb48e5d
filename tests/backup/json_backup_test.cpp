/*
 * Pins down the JSON backup format from both sides: DecodeJson on handwritten files, EncodeJson by
 * searching its text, and the two together by a round trip. Entries hold descriptions as 16 raw
 * bytes in Windows-1250, while the JSON text is UTF-8, so the expected values go through Cp() or
 * Padded(). The failure tests run tables of inputs and compare the error's code and, where it
 * matters, its entry, position, offset and text.
 */
#include "backup/json_backup.h"

#include <gtest/gtest.h>

#include "core/cp1250.h"

namespace pelikor::backup {
namespace {

// An entry's description has one byte per character; the UTF-8 literal is longer wherever a letter
// has an accent.
std::string Cp(const char* utf8) { return Utf8ToCp1250(utf8).value(); }

// Gives the full width a decoded description has: "GM" becomes those two letters and 14 spaces. A
// longer string would be cut to 16 without a word, so the tests for too long ones build theirs
// directly.
std::string Padded(std::string s) {
  s.resize(16, ' ');
  return s;
}

// Today's files: as the companion has always written them.
TEST(JsonBackup, ReadsTheCompanionsFiles) {
  // The three slots differ on purpose: a description already 16 characters wide, a short one and
  // an empty one; hex digits in upper case, and in mixed case with spaces between the pairs. The
  // positions 2, 0, 63 show that entries keep the file's order and are not sorted.
  const auto backup = DecodeJson(R"({
  "device": "Pelikor SysEx paměť 64×32 B, verze 1.0",
  "slots": [
    {"position": 2, "description": "Žluťoučký kůň   ", "message": "F04110421240007F0041F7"},
    {"position": 0, "description": "GM", "message": "f0 7e 7F 09 01 f7"},
    {"position": 63, "description": "", "message": "F0F7"}
  ]
})");
  ASSERT_TRUE(backup.ok()) << static_cast<int>(backup.error().code);
  // The device name comes back as UTF-8, unlike the descriptions.
  EXPECT_EQ(backup->device, "Pelikor SysEx paměť 64×32 B, verze 1.0");
  const std::vector<BackupEntry> want{
      {2, {Cp("Žluťoučký kůň   "), {0xF0, 0x41, 0x10, 0x42, 0x12, 0x40, 0x00, 0x7F, 0x00, 0x41, 0xF7}}},
      {0, {Padded("GM"), {0xF0, 0x7E, 0x7F, 0x09, 0x01, 0xF7}}},
      {63, {Padded(""), {0xF0, 0xF7}}},
  };
  EXPECT_EQ(backup->entries, want);
}

TEST(JsonBackup, EncodedEntriesReadBackTheSame) {
  // The second message has no F7 at all. It is accepted because it fills all 16 bytes; one byte
  // shorter and it would be refused as kMessageRunsOn.
  const std::vector<BackupEntry> entries{
      {9, {Cp("Přepnout na XG  "), {0xF0, 0x43, 0x10, 0x4C, 0x00, 0x00, 0x7E, 0x00, 0xF7}}},
      {1, {Padded("x"), std::vector<std::uint8_t>(16, 0xFF)}},
  };
  // The device name goes in as Windows-1250 and is compared as UTF-8 after decoding.
  const auto text = EncodeJson(entries, Cp("Pelikor paměť"));
  ASSERT_TRUE(text.ok());
  EXPECT_NE(text->find(R"("description": "Přepnout na XG  ")"), std::string::npos) << *text;
  EXPECT_NE(text->find(R"("message": "F043104C00007E00F7")"), std::string::npos) << *text;
  const auto back = DecodeJson(*text);
  ASSERT_TRUE(back.ok());
  EXPECT_EQ(back->device, "Pelikor paměť");
  EXPECT_EQ(back->entries, entries);
}

// What a device can hold and Windows-1250 text cannot: NUL, control bytes,
// the bytes Windows-1250 leaves undefined.
TEST(JsonBackup, ADescriptionThatIsNoTextGoesAsHexAndReadsBackByteForByte) {
  // Slot 0 gives the length 5 explicitly, since the literal would otherwise end at its NUL; 11
  // spaces fill it to 16. Slots 3 and 4 set plain accented text against undefined bytes followed
  // by readable text.
  const std::vector<BackupEntry> entries{
      {0, {std::string("Ab\0cd", 5) + std::string(11, ' '), {0xF0, 0xF7}}},
      {1, {"\x01\x07\x1B\x7F\x81\x83\x88\x90\x98" + std::string(7, 'z'), {0xF0, 0xF7}}},
      {2, {std::string(16, '\0'), {0xF0, 0xF7}}},
      {3, {Cp("Žluťoučký kůň   "), {0xF0, 0xF7}}},
      {4, {"\x81\x83\x88\x90\x98 nedef.    ", {0xF0, 0xF7}}},
  };
  const auto text = EncodeJson(entries, "");
  ASSERT_TRUE(text.ok()) << static_cast<int>(text.error().code);
  // The text beside the hex is for reading only: each byte that is no text shown as U+FFFD.
  EXPECT_NE(text->find("\"description\": \"Ab\xEF\xBF\xBD" "cd           \",\n      \"description_hex\": "
                       "\"41620063642020202020202020202020\""),
            std::string::npos)
      << *text;
  // The searched text stops in the middle of the ninth byte, 98. The rest of the value is covered
  // by the comparison of entries after decoding.
  EXPECT_NE(text->find(R"("description_hex": "01071B7F818388909)"), std::string::npos) << *text;
  EXPECT_NE(text->find(R"("description_hex": "00000000000000000000000000000000")"), std::string::npos) << *text;
  EXPECT_NE(text->find(R"("description_hex": "8183889098206E656465662E20202020")"), std::string::npos) << *text;
  // A description that is text stays text, with no hex beside it.
  EXPECT_NE(text->find("\"description\": \"\xC5\xBDlu\xC5\xA5ou\xC4\x8Dk\xC3\xBD k\xC5\xAF\xC5\x88   \",\n      \"message\""),
            std::string::npos)
      << *text;
  // Proves that the hex is what counts when reading: the U+FFFD characters in the description
  // could not give the bytes back.
  const auto back = DecodeJson(*text);
  ASSERT_TRUE(back.ok()) << static_cast<int>(back.error().code);
  EXPECT_EQ(back->entries, entries);
}

TEST(JsonBackup, DescriptionHexIsWhatTheSlotHoldsWhateverTheDescriptionSays) {
  // Position 4 has both fields in conflict, and its hex mixes spaces, lower case and unspaced
  // pairs. Position 5 shows that description may be left out when the hex is there.
  const auto backup = DecodeJson(R"({"slots": [
    {"position": 4, "description": "nic takového", "description_hex": "00 01 4142434445464748494a4b4c4d4e", "message": "F0F7"},
    {"position": 5, "description_hex": "20202020202020202020202020202020", "message": "F0F7"}
  ]})");
  ASSERT_TRUE(backup.ok()) << static_cast<int>(backup.error().code);
  // The literal is split after \x01 because the letters A to F would otherwise be read as more
  // digits of that escape. The length 16 keeps the leading NUL.
  const std::vector<BackupEntry> want{
      {4, {std::string("\0\x01" "ABCDEFGHIJKLMN", 16), {0xF0, 0xF7}}},
      {5, {Padded(""), {0xF0, 0xF7}}},
  };
  EXPECT_EQ(backup->entries, want);
}

// One faulty entry and the error expected for it. The position is -1 when the entry's own is out
// of range, and for kBadEntry even when it reads as a valid number. The text repeats the offending
// value as the file has it: a description_hex string keeps its JSON quotes, a number there has
// none.
struct BadEntry {
  std::string entry;
  BackupErrc code;
  int position;  // as the error names it
  std::string text;
};

TEST(JsonBackup, EveryFaultOfAnEntryIsNamedWithItsEntryAndPosition) {
  // Stands in front of each faulty entry, so the fault is at index 1 and not 0. It also takes
  // position 1, which the kRepeatedPosition case then claims again.
  const std::string good = R"({"position": 1, "description": "ok", "message": "F0F7"})";
  // Several cases hold a second fault and so fix the order of the checks: the 17-character
  // description comes with an empty message, yet kDescriptionTooLong is reported and not
  // kMessageRunsOn. Spaces may stand between digit pairs but not inside one, hence "F 0F7". The
  // message that is too long is F0, then 01 to 0F, then F7: 17 bytes. The largest position is 2 to
  // the 64th less 1, which would turn into -1 if it were narrowed to a signed number. 2.0 is
  // refused because a position must be written as an integer.
  const BadEntry cases[] = {
      {R"({"position": 64, "description": "x", "message": "F0F7"})", BackupErrc::kBadPosition, -1, "64"},
      {R"({"position": -1, "description": "x", "message": "F0F7"})", BackupErrc::kBadPosition, -1, "-1"},
      {R"({"position": 18446744073709551615, "description": "x", "message": ""})", BackupErrc::kBadPosition, -1,
       "18446744073709551615"},
      {R"({"position": 1, "description": "x", "message": "F0F7"})", BackupErrc::kRepeatedPosition, 1, ""},
      {R"({"position": 2, "description": "12345678901234567", "message": ""})", BackupErrc::kDescriptionTooLong, 2,
       "12345678901234567"},
      {R"({"position": 2, "description": "ñ", "message": ""})", BackupErrc::kDescriptionNotCp1250, 2, "ñ"},
      {R"({"position": 2, "description": "a\rb", "message": ""})", BackupErrc::kDescriptionControl, 2, "a\rb"},
      {R"({"position": 2, "description": "a\u0000b", "message": ""})", BackupErrc::kDescriptionControl, 2,
       std::string("a\0b", 3)},
      {R"({"position": 2, "description": "x", "message": "F0G7"})", BackupErrc::kBadMessageText, 2, "F0G7"},
      {R"({"position": 2, "description": "x", "message": "F 0F7"})", BackupErrc::kBadMessageText, 2, "F 0F7"},
      {R"({"position": 2, "description": "x", "message": "F0F"})", BackupErrc::kBadMessageText, 2, "F0F"},
      {R"({"position": 2, "description": "x", "message": "F00102030405060708090A0B0C0D0E0FF7"})",
       BackupErrc::kMessageTooLong, 2, "F00102030405060708090A0B0C0D0E0FF7"},
      // No read gives these back: it runs on past them into the bytes behind.
      {R"({"position": 2, "description": "x", "message": "F07E"})", BackupErrc::kMessageRunsOn, 2, "F07E"},
      {R"({"position": 2, "description": "x", "message": "F7F0"})", BackupErrc::kMessageRunsOn, 2, "F7F0"},
      {R"({"position": 2, "description": "x", "message": ""})", BackupErrc::kMessageRunsOn, 2, ""},
      {R"({"position": 2, "description": "x", "message": "F0 01 02 03 04 05 06 07 08 09 0A 0B 0C 0D 0E"})",
       BackupErrc::kMessageRunsOn, 2, "F0 01 02 03 04 05 06 07 08 09 0A 0B 0C 0D 0E"},
      {R"({"position": 2, "description_hex": "41", "message": "F0F7"})", BackupErrc::kBadDescriptionHex, 2, "\"41\""},
      {R"({"position": 2, "description_hex": "4142434445464748494A4B4C4D4E4F5051", "message": "F0F7"})",
       BackupErrc::kBadDescriptionHex, 2, "\"4142434445464748494A4B4C4D4E4F5051\""},
      {R"({"position": 2, "description": "x", "description_hex": "4G42434445464748494A4B4C4D4E4F50", "message": "F0F7"})",
       BackupErrc::kBadDescriptionHex, 2, "\"4G42434445464748494A4B4C4D4E4F50\""},
      {R"({"position": 2, "description_hex": 65, "message": "F0F7"})", BackupErrc::kBadDescriptionHex, 2, "65"},
      {R"({"position": 2, "message": "F0F7"})", BackupErrc::kBadEntry, -1, ""},
      {R"({"position": 2, "description": 1, "description_hex": "41424344454647484A4B4C4D4E4F5051", "message": ""})",
       BackupErrc::kBadEntry, -1, ""},
      {R"({"position": 2.0, "description": "x", "message": "F0F7"})", BackupErrc::kBadEntry, -1, ""},
      {R"({"position": "2", "description": "x", "message": "F0F7"})", BackupErrc::kBadEntry, -1, ""},
      {R"({"position": 2, "description": "x", "message": 240})", BackupErrc::kBadEntry, -1, ""},
      {R"([2, "x", "F0F7"])", BackupErrc::kBadEntry, -1, ""},
  };
  for (const auto& c : cases) {
    const auto r = DecodeJson("{\"slots\": [" + good + ", " + c.entry + "]}");
    ASSERT_FALSE(r.ok()) << c.entry;
    EXPECT_EQ(r.error().code, c.code) << c.entry;
    EXPECT_EQ(r.error().entry, 1) << c.entry;
    EXPECT_EQ(r.error().position, c.position) << c.entry;
    EXPECT_EQ(r.error().text, c.text) << c.entry;
  }
}

TEST(JsonBackup, ShapeOfTheWholeFile) {
  // A device that is not a string gives kNoSlotList although the list is there; leaving the device
  // out is accepted, as the empty list further down shows.
  const std::pair<std::string, BackupErrc> cases[] = {
      {"", BackupErrc::kNotJson},
      {R"({"slots": [)", BackupErrc::kNotJson},
      {"{\"slots\": [], \"device\": \"\xFF\"}", BackupErrc::kNotJson},  // not UTF-8
      {"[]", BackupErrc::kNoSlotList},
      {R"({"device": "x"})", BackupErrc::kNoSlotList},
      {R"({"slots": {}})", BackupErrc::kNoSlotList},
      {R"({"slots": [], "device": 1})", BackupErrc::kNoSlotList},
  };
  for (const auto& [text, code] : cases) {
    const auto r = DecodeJson(text);
    ASSERT_FALSE(r.ok()) << text;
    EXPECT_EQ(r.error().code, code) << text;
  }
  // The offset counts bytes from 0. The text is 11 bytes long, so 11 is its end, where the parser
  // wanted more.
  EXPECT_EQ(DecodeJson(R"({"slots": [)").error().offset, 11);
  EXPECT_TRUE(DecodeJson(R"({"slots": []})").ok());
  // Spaces alone are not JSON either, so getting kTooLarge shows that the size is checked before
  // the parsing.
  EXPECT_EQ(DecodeJson(std::string(kMaxFileSize + 1, ' ')).error().code, BackupErrc::kTooLarge);
}

// Texts the JSON library itself refuses by throwing, or reads only in part:
// each is an error value naming the place, never an exception or a shorter file.
TEST(JsonBackup, WhatTheParserCannotTakeIsAnErrorNotAnException) {
  // Its empty message would be refused as an entry. The cases that append to it expect kNotJson,
  // so the syntax of the whole text is judged before any entry.
  const std::string one = R"({"slots": [{"position": 0, "description": "a", "message": ""}]})";
  // The offset is the 0-based place of the fault, or -1 when the error has none; number is the
  // text of the number refused. In the first case the 1 of 1e400 is at index 19, and with a minus
  // sign the offset points at the sign. The bracket cases guard against deep nesting: 100000
  // closed pairs are valid JSON without a slot list, while the unclosed ones fail at the end of
  // the text, 11 + 100000 = 100011.
  const struct {
    std::string text;
    BackupErrc code;
    long long offset;
    std::string number;
  } cases[] = {
      {R"({"slots": [], "x": 1e400})", BackupErrc::kJsonNumberTooLarge, 19, "1e400"},
      {R"({"slots": [], "x": -1e400})", BackupErrc::kJsonNumberTooLarge, 19, "-1e400"},
      // A message that lost its quotes reads as a number with a huge exponent.
      {R"({"slots": [{"position": 1, "description": "x", "message": 7E010901}]})", BackupErrc::kJsonNumberTooLarge,
       58, "7E010901"},
      {R"({"slots": [{"position": 1e999, "description": "x", "message": ""}]})", BackupErrc::kJsonNumberTooLarge, 24,
       "1e999"},
      // The parser would stop at the NUL and take the first document alone.
      {one + std::string(1, '\0') + one, BackupErrc::kNotJson, static_cast<long long>(one.size()), ""},
      {std::string("{\"slots\": [\0]}", 13), BackupErrc::kNotJson, 11, ""},
      {one + " {}", BackupErrc::kNotJson, static_cast<long long>(one.size()) + 1, ""},
      {std::string(100000, '[') + std::string(100000, ']'), BackupErrc::kNoSlotList, -1, ""},
      {"{\"slots\": [" + std::string(100000, '[') , BackupErrc::kNotJson, 100011, ""},
  };
  for (const auto& c : cases) {
    const auto r = DecodeJson(c.text);
    // Cut to 80 characters because some of these texts run to 100000 and more.
    ASSERT_FALSE(r.ok()) << c.text.substr(0, 80);
    EXPECT_EQ(r.error().code, c.code) << c.text.substr(0, 80);
    EXPECT_EQ(r.error().offset, c.offset) << c.text.substr(0, 80);
    EXPECT_EQ(r.error().text, c.number) << c.text.substr(0, 80);
  }
  // A large exponent within a double's range is still a number (and here a bad position).
  EXPECT_EQ(DecodeJson(R"({"slots": [{"position": 1e300, "description": "x", "message": ""}]})").error().code,
            BackupErrc::kBadEntry);
}

TEST(JsonBackup, EncodeRefusesWhatCouldNotBeReadBack) {
  // The same limits as for reading, but given as bytes: F0 7E never reaches an F7, and 17 bytes
  // are one too many even though they are all zero.
  const std::pair<BackupEntry, BackupErrc> cases[] = {
      {{3, {std::string(17, 'x'), {0xF0, 0xF7}}}, BackupErrc::kDescriptionTooLong},
      {{3, {Padded("x"), {0xF0, 0x7E}}}, BackupErrc::kMessageRunsOn},
      {{3, {Padded("x"), {}}}, BackupErrc::kMessageRunsOn},
      {{3, {Padded("x"), std::vector<std::uint8_t>(17, 0)}}, BackupErrc::kMessageTooLong},
      {{64, {Padded("x"), {0xF0, 0xF7}}}, BackupErrc::kBadPosition},
  };
  for (const auto& [entry, code] : cases) {
    // A valid slot 0 goes first, so the error has to name index 1; one bad entry is enough to
    // refuse the whole list.
    const auto r = EncodeJson({{0, {Padded(""), {0xF0, 0xF7}}}, entry}, "");
    ASSERT_FALSE(r.ok());
    EXPECT_EQ(r.error().code, code);
    EXPECT_EQ(r.error().entry, 1);
  }
  // Kept out of the table because both entries are valid alone; only the second use of position 5
  // is the fault.
  EXPECT_EQ(EncodeJson({{5, {Padded(""), {0xF0, 0xF7}}}, {5, {Padded(""), {0xF0, 0xF7}}}}, "").error().code,
            BackupErrc::kRepeatedPosition);
}

}  // namespace
}  // namespace pelikor::backup
