/*
 * Checks the SysEx file format in both directions. DecodeSyx cuts a raw byte string into messages
 * with their offsets, or names the first fault and where it lies. EncodeSyx joins the entries that
 * hold one whole message and lists the numbers of those written and skipped. The last test feeds
 * encoded bytes back to the decoder, which ties the two together.
 */
#include "backup/syx_backup.h"

#include <gtest/gtest.h>

namespace pelikor::backup {
namespace {

using Bytes = std::vector<std::uint8_t>;

// Built from an iterator pair, so zero bytes inside the data are kept.
std::string Raw(const Bytes& b) { return {b.begin(), b.end()}; }

TEST(SyxBackup, SplitsIntoMessagesWithTheirOffsets) {
  // Messages of 2, 6 and 3 bytes, hence the offsets 0, 2 and 8. The first shows that F0 F7 with
  // nothing between counts as a message.
  const auto r = DecodeSyx(Raw({0xF0, 0xF7, 0xF0, 0x7E, 0x7F, 0x09, 0x01, 0xF7, 0xF0, 0x00, 0xF7}));
  ASSERT_TRUE(r.ok());
  ASSERT_EQ(r->size(), 3u);
  EXPECT_EQ((*r)[0].bytes, (Bytes{0xF0, 0xF7}));
  EXPECT_EQ((*r)[1].offset, 2);
  EXPECT_EQ((*r)[1].bytes, (Bytes{0xF0, 0x7E, 0x7F, 0x09, 0x01, 0xF7}));
  EXPECT_EQ((*r)[2].offset, 8);
  EXPECT_TRUE(DecodeSyx("").ok());
  // Sixteen bytes, with F0 and F7 counted, is the longest message accepted; the next test uses
  // seventeen.
  Bytes sixteen(16, 0x01);
  sixteen.front() = 0xF0;
  sixteen.back() = 0xF7;
  EXPECT_TRUE(DecodeSyx(Raw(sixteen)).ok());
}

TEST(SyxBackup, FaultsNameTheirOffset) {
  Bytes seventeen(17, 0x01);
  seventeen.front() = 0xF0;
  seventeen.back() = 0xF7;
  // For a missing start or a bad data byte the offset is that of the offending byte. For an
  // unterminated or too long message it is that of its F0, so a second F0 before any F7 is
  // reported at offset 2, where the open message began.
  const struct {
    Bytes file;
    BackupErrc code;
    long long offset;
  } cases[] = {
      {{0x00, 0xF0, 0xF7}, BackupErrc::kSyxNoStart, 0},
      {{0xF0, 0xF7, 0x0A}, BackupErrc::kSyxNoStart, 2},  // a line end after the message
      {{0xF0, 0xF7, 0xF7}, BackupErrc::kSyxNoStart, 2},
      {{0xF0, 0x01}, BackupErrc::kSyxUnterminated, 0},
      {{0xF0, 0xF7, 0xF0, 0x01, 0xF0, 0xF7}, BackupErrc::kSyxUnterminated, 2},
      {{0xF0, 0x01, 0x80, 0xF7}, BackupErrc::kSyxDataByte, 2},
      {{0xF0, 0xFE, 0xF7}, BackupErrc::kSyxDataByte, 1},
      {seventeen, BackupErrc::kSyxTooLong, 0},
  };
  for (const auto& c : cases) {
    const auto r = DecodeSyx(Raw(c.file));
    ASSERT_FALSE(r.ok());
    EXPECT_EQ(r.error().code, c.code);
    EXPECT_EQ(r.error().offset, c.offset);
  }
  // Two F0 in a row would otherwise count as an unterminated message, so this code shows that the
  // size is judged first.
  EXPECT_EQ(DecodeSyx(std::string(kMaxFileSize + 1, '\xF0')).error().code, BackupErrc::kTooLarge);
}

TEST(SyxBackup, EncodesOnlyCompleteMessagesAndSaysWhich) {
  const std::string blank(16, ' ');
  const std::vector<BackupEntry> entries{
      {0, {blank, {0xF0, 0x7E, 0xF7}}},
      {1, {blank, {0xF0, 0x7E}}},                  // no F7
      {2, {blank, Bytes(16, 0x00)}},               // not a SysEx message
      {3, {blank, {0xF0, 0x90, 0xF7}}},            // a status byte inside
      {4, {blank, {}}},
      {7, {blank, {0xF0, 0xF7}}},
  };
  const SyxEncoding e = EncodeSyx(entries);
  EXPECT_EQ(e.bytes, Raw({0xF0, 0x7E, 0xF7, 0xF0, 0xF7}));
  // These are the entries' own numbers, not their positions: the last entry is sixth in the list
  // but reported as 7.
  EXPECT_EQ(e.written, (std::vector<int>{0, 7}));
  EXPECT_EQ(e.skipped, (std::vector<int>{1, 2, 3, 4}));
  // What is written reads back as the same messages.
  const auto back = DecodeSyx(e.bytes);
  ASSERT_TRUE(back.ok());
  ASSERT_EQ(back->size(), 2u);
  EXPECT_EQ((*back)[0].bytes, entries[0].image.message);
}

}  // namespace
}  // namespace pelikor::backup
