/*
 * Feeds byte pieces to a SysexAssembler and compares the outcomes it gives back with expected
 * ones. A table of fixtures drives one parameterised test: each piece goes in through Feed, Next
 * is called until it has nothing more, and EndOfInput follows where a fixture asks for it.
 * Outcomes are compared by position, so their order counts as much as their content. Two separate
 * tests cover what the table can't show: the state between chunks, and a message far larger than
 * the limit.
 */
#include "midi/sysex_assembler.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

namespace pelikor::midi {
namespace {

using Bytes = std::vector<std::uint8_t>;
// The fixtures spell this out as 16 and 17 in their sizes and expected prefixes, so changing it
// means changing them too.
constexpr std::size_t kLimit = 16;

// What one outcome should be; for kBroken also where and why.
struct Want {
  CaptureStatus status;
  Bytes bytes;
  // Counts the message's bytes even past the limit: a 20-byte SysEx has length 20 but only 16
  // bytes kept. Real-time bytes left out of the message don't count, so F0 01 F8 02 FE F7 has
  // length 4.
  std::size_t length;
  SysexFault fault = SysexFault::kNone;
  // The byte that broke the message, which is in neither bytes nor length. It stays 0 when the
  // input ended instead.
  std::uint8_t fault_byte = 0;
};

struct Fixture {
  const char* name;
  std::vector<Bytes> pieces;  // as the MIDI system would deliver them
  bool input_ends;            // EndOfInput after the last piece
  std::vector<Want> want;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in Fixture's namespace.
void PrintTo(const Fixture& f, std::ostream* os) { *os << f.name; }

// Needs a length of at least 2 for a framed message: 1 would leave only the F7, and 0 has no front
// to write to.
Bytes Sysex(std::size_t length) {
  Bytes b(length, 0x11);
  b.front() = 0xF0;
  b.back() = 0xF7;
  return b;
}

Bytes Cat(Bytes a, const Bytes& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// n must not exceed b.size(). Cutting a Sysex short this way also drops its F7.
Bytes First(const Bytes& b, std::size_t n) { return Bytes(b.begin(), b.begin() + static_cast<long>(n)); }

const Bytes kIdentity{0xF0, 0x7E, 0x7F, 0x06, 0x01, 0xF7};

// In the last entry 19 bytes (F0 and eighteen 0x11) come before the 0x90: 16 are kept, the length
// is 19, and the broken status wins over too long.
const Fixture kFixtures[] = {
    {"whole_message", {kIdentity}, false, {{CaptureStatus::kCaptured, kIdentity, 6}}},
    {"sixteen_bytes_fit", {Sysex(16)}, false, {{CaptureStatus::kCaptured, Sysex(16), 16}}},
    {"seventeen_bytes_do_not", {Sysex(17)}, false, {{CaptureStatus::kTooLong, First(Sysex(17), 16), 17}}},
    {"twenty_bytes_in_chunks",
     {First(Sysex(20), 7), Bytes(12, 0x11), {0xF7}},
     false,
     {{CaptureStatus::kTooLong, First(Sysex(20), 16), 20}}},
    {"chunks_joined", {{0xF0, 0x01, 0x02}, {0x03, 0x04}, {0x05, 0xF7}}, false,
     {{CaptureStatus::kCaptured, {0xF0, 0x01, 0x02, 0x03, 0x04, 0x05, 0xF7}, 7}}},
    {"other_traffic_passed_over",
     {{0x90, 0x40, 0x7F}, {0xFE}, {0xF8}, {0xB0, 0x07, 0x64}, kIdentity, {0x80, 0x40, 0x00}, {0xF0, 0x02, 0xF7}},
     false,
     {{CaptureStatus::kCaptured, kIdentity, 6}, {CaptureStatus::kCaptured, {0xF0, 0x02, 0xF7}, 3}}},
    {"real_time_inside_left_out", {{0xF0, 0x01, 0xF8, 0x02, 0xFE, 0xF7}}, false,
     {{CaptureStatus::kCaptured, {0xF0, 0x01, 0x02, 0xF7}, 4}}},
    {"real_time_between_chunks", {{0xF0, 0x01}, {0xFE}, {0x02, 0xF7}}, false,
     {{CaptureStatus::kCaptured, {0xF0, 0x01, 0x02, 0xF7}, 4}}},
    {"stray_bytes_outside_a_message", {{0x01, 0x02, 0xF7}, {0xF7}, {}, {0x7F}}, true, {}},
    {"two_messages_in_one_piece", {{0xF0, 0x01, 0xF7, 0xF0, 0x02, 0xF7}}, false,
     {{CaptureStatus::kCaptured, {0xF0, 0x01, 0xF7}, 3}, {CaptureStatus::kCaptured, {0xF0, 0x02, 0xF7}, 3}}},
    // Faults: each fixture shows one.
    // A status byte cuts the SysEx off: its F7 is missing, and the message
    // the byte begins is not taken into it.
    {"note_status_inside", {{0xF0, 0x01, 0x90, 0x02, 0xF7}}, false,
     {{CaptureStatus::kBroken, {0xF0, 0x01}, 2, SysexFault::kNoEnd, 0x90}}},
    {"system_common_status_inside", {{0xF0, 0x01, 0x02, 0xF6, 0xF7}}, false,
     {{CaptureStatus::kBroken, {0xF0, 0x01, 0x02}, 3, SysexFault::kNoEnd, 0xF6}}},
    {"cut_short_then_joined_to_a_note",  // as RtMidi on ALSA hands it over
     {{0xF0, 0x01, 0x02, 0x90, 0x40, 0x7F, 0xF0, 0x05, 0xF7}},
     false,
     {{CaptureStatus::kBroken, {0xF0, 0x01, 0x02}, 3, SysexFault::kNoEnd, 0x90},
      {CaptureStatus::kCaptured, {0xF0, 0x05, 0xF7}, 3}}},
    {"note_that_cut_it_then_a_sysex_in_its_data",  // the note's bytes are not data of a new SysEx
     {{0xF0, 0x01, 0x90, 0x40}, {0x7F, 0xF7}, {0xF0, 0x06, 0xF7}},
     false,
     {{CaptureStatus::kBroken, {0xF0, 0x01}, 2, SysexFault::kNoEnd, 0x90},
      {CaptureStatus::kCaptured, {0xF0, 0x06, 0xF7}, 3}}},
    {"new_start_before_end", {{0xF0, 0x01, 0x02, 0xF0, 0x03, 0xF7}}, false,
     {{CaptureStatus::kBroken, {0xF0, 0x01, 0x02}, 3, SysexFault::kNewStart, 0xF0},
      {CaptureStatus::kCaptured, {0xF0, 0x03, 0xF7}, 3}}},
    {"new_start_in_the_next_piece", {{0xF0, 0x01}, {0xF0, 0x03, 0xF7}}, false,
     {{CaptureStatus::kBroken, {0xF0, 0x01}, 2, SysexFault::kNewStart, 0xF0},
      {CaptureStatus::kCaptured, {0xF0, 0x03, 0xF7}, 3}}},
    {"next_message_without_end", {{0xF0, 0x01, 0x02}, {0x90, 0x40, 0x7F}}, false,
     {{CaptureStatus::kBroken, {0xF0, 0x01, 0x02}, 3, SysexFault::kNoEnd, 0x90}}},
    {"input_ends_without_end", {{0xF0, 0x01, 0x02}}, true,
     {{CaptureStatus::kBroken, {0xF0, 0x01, 0x02}, 3, SysexFault::kNoEnd, 0x00}}},
    {"too_long_and_broken_is_broken", {Cat(First(Sysex(20), 19), {0x90})}, false,
     {{CaptureStatus::kBroken, First(Sysex(20), 16), 19, SysexFault::kNoEnd, 0x90}}},
};

class SysexAssemblerTest : public ::testing::TestWithParam<Fixture> {};

TEST_P(SysexAssemblerTest, GivesEachOutcomeInOrder) {
  const Fixture& f = GetParam();
  SysexAssembler a(kLimit);
  std::vector<CaptureResult> got;
  for (const Bytes& piece : f.pieces) {
    a.Feed(piece);
    while (auto r = a.Next()) got.push_back(*r);
  }
  // Closes a message still open as broken; with none open, as after stray bytes, it adds no
  // outcome.
  if (f.input_ends) a.EndOfInput();
  while (auto r = a.Next()) got.push_back(*r);
  EXPECT_FALSE(a.open());

  // Stops the test here on a mismatch, since the loop below indexes want by the size of got.
  ASSERT_EQ(got.size(), f.want.size());
  for (std::size_t i = 0; i < got.size(); ++i) {
    SCOPED_TRACE("outcome " + std::to_string(i));
    EXPECT_EQ(got[i].status, f.want[i].status);
    EXPECT_EQ(got[i].bytes, f.want[i].bytes);
    EXPECT_EQ(got[i].length, f.want[i].length);
    EXPECT_EQ(got[i].limit, kLimit);
    EXPECT_EQ(got[i].fault, f.want[i].fault);
    EXPECT_EQ(got[i].fault_byte, f.want[i].fault_byte);
  }
}

// The fixture names become test names, so they must be unique and hold only letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(Fixtures, SysexAssemblerTest, ::testing::ValuesIn(kFixtures),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(SysexAssembler, StaysOpenBetweenChunksUntilF7) {
  SysexAssembler a(kLimit);
  a.Feed(Bytes{0xF0, 0x01});
  EXPECT_TRUE(a.open());
  // Asking early gives nothing and must not disturb the open message, which the next Feed
  // completes.
  EXPECT_EQ(a.Next(), std::nullopt);
  a.Feed(Bytes{0xF7});
  EXPECT_FALSE(a.open());
  ASSERT_TRUE(a.Next().has_value());
}

TEST(SysexAssembler, KeepsAtMostTheLimitOfAHugeMessage) {
  SysexAssembler a(kLimit);
  // Just the F0. With 1000 pieces of 1000 data bytes and the F7, the length comes to 1 + 1,000,000
  // + 1 = 1,000,002.
  a.Feed(First(Sysex(3), 1));
  for (int i = 0; i < 1000; ++i) a.Feed(Bytes(1000, 0x22));
  a.Feed(Bytes{0xF7});
  const auto r = a.Next();
  ASSERT_TRUE(r.has_value());
  EXPECT_EQ(r->status, CaptureStatus::kTooLong);
  EXPECT_EQ(r->length, 1'000'002u);
  EXPECT_EQ(r->bytes.size(), kLimit);
}

}  // namespace
}  // namespace pelikor::midi
