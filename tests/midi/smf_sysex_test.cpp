// The SysEx messages of Standard MIDI Files, and .syx files split for an import.

#include "midi/smf_sysex.h"

#include <gtest/gtest.h>

#include "midi/syx_stream.h"
#include "tests/midi/smf_builder.h"

namespace pelikor::midi {
namespace {

using test::Bytes;
using test::Chunk;
using test::EndOfTrack;
using test::Event;
using test::LengthEvent;
using test::Smf;
using test::Track;

// Reads the file and copies out only the bytes of each message, in the order the reader gives
// them. A refused file is recorded as a failure with its code and offset, but the test runs on
// with an empty list, so the caller's comparison fails too unless it expects no messages.
std::vector<Bytes> MessagesOf(const Bytes& file) {
  auto r = SmfSysexMessages(file);
  EXPECT_TRUE(r.ok()) << (r.ok() ? 0 : static_cast<int>(r.error().code)) << " at " << (r.ok() ? 0 : r.error().offset);
  std::vector<Bytes> out;
  if (r) {
    for (const auto& m : *r) out.push_back(m.bytes);
  }
  return out;
}

TEST(SmfSysex, FindsMessagesAmongOtherEventsInEveryTrack) {
  // The data of an F0 event as the file stores it: the F0 is the event's status and not part of
  // the data, which is why the expected message has one byte more in front.
  const Bytes gm = {0x7E, 0x7F, 0x09, 0x01, 0xF7};
  // The first SysEx stands behind events whose sizes have to be worked out. After the note, 10 3E
  // 64 is a delta of 16 and two data bytes under the earlier 90. Behind the SysEx, C0 takes one
  // data byte and 81 00 is a delta of 1 * 128 + 0 = 128.
  const Bytes file = Smf({
      Track({{0x00, 0xFF, 0x51, 0x03, 0x07, 0xA1, 0x20},   // tempo
             Event({0x90, 0x3C, 0x64}), {0x10, 0x3E, 0x64},  // a note, then one in running status
             LengthEvent(0xF0, gm),
             Event({0xC0, 0x05}),                          // one data byte
             {0x81, 0x00, 0xD0, 0x20},                     // a two-byte delta, channel pressure
             EndOfTrack()}),
      Track({LengthEvent(0xF0, {0x43, 0x10, 0x4C, 0x00, 0x00, 0x7E, 0x00, 0xF7}), EndOfTrack()}),
  });
  EXPECT_EQ(MessagesOf(file), (std::vector<Bytes>{{0xF0, 0x7E, 0x7F, 0x09, 0x01, 0xF7},
                                                  {0xF0, 0x43, 0x10, 0x4C, 0x00, 0x00, 0x7E, 0x00, 0xF7}}));
  auto r = SmfSysexMessages(file);
  ASSERT_TRUE(r.ok());
  // Tracks count from 0, in the order of their chunks in the file.
  EXPECT_EQ((*r)[0].track, 0);
  EXPECT_EQ((*r)[1].track, 1);
}

TEST(SmfSysex, JoinsContinuationEventsAndKeepsOnlyWholeEscapes) {
  // What an F7 event means depends on whether a message is still open. F0 41 10 is open, so 42 12
  // and then 00 F7 are added and end it at seven bytes. The two F7 events after that find nothing
  // open and are escapes: F4 gives no message, F0 01 F7 gives one by itself.
  const Bytes file = Smf({Track({
      LengthEvent(0xF0, {0x41, 0x10}),          // no F7 yet
      {0x20, 0xF7, 0x02, 0x42, 0x12},           // a continuation after a delay
      LengthEvent(0xF7, {0x00, 0xF7}),          // the last part
      LengthEvent(0xF7, {0xF4}),                // an escape of a status byte: not SysEx
      LengthEvent(0xF7, {0xF0, 0x01, 0xF7}),    // an escape holding a whole message
      EndOfTrack(),
  })});
  EXPECT_EQ(MessagesOf(file), (std::vector<Bytes>{{0xF0, 0x41, 0x10, 0x42, 0x12, 0x00, 0xF7}, {0xF0, 0x01, 0xF7}}));
}

TEST(SmfSysex, SkipsUnknownChunksAndReadsLongMessagesWhole) {
  // A length of 300 takes two bytes in the file, 82 2C (2 * 128 + 44). With the F0 of the status
  // in front, the message is 301 bytes.
  Bytes big(300, 0x11);
  big.back() = 0xF7;
  Bytes file = Smf({Track({LengthEvent(0xF0, big), EndOfTrack()})});
  const Bytes extra = Chunk("XFIH", {1, 2, 3});
  // 14 is the end of the header chunk, 8 bytes of id and length and 6 of data, so the unknown
  // chunk lands between the header and the track. Its body of three bytes has no padding after it.
  file.insert(file.begin() + 14, extra.begin(), extra.end());
  const auto found = MessagesOf(file);
  ASSERT_EQ(found.size(), 1u);
  EXPECT_EQ(found[0].size(), 301u);
}

TEST(SmfSysex, RefusesBrokenFilesSayingWhere) {
  const Bytes ok_track = Track({LengthEvent(0xF0, {0x01, 0xF7}), EndOfTrack()});
  Bytes truncated = Smf({ok_track});
  // Takes off FF 2F 00 but leaves the track's length at 9, so the chunk promises more bytes than
  // the file has.
  truncated.resize(truncated.size() - 3);
  // The event claims 0x7F = 127 data bytes and only one follows.
  Bytes lying_length = Smf({Track({{0x00, 0xF0, 0x7F, 0x01}})});
  // Each row breaks one rule. A delta may take at most four bytes, and a SysEx event cancels
  // running status, so the 3C after it has no status to go by. A message still open at the end of
  // its track, or at the next F0, counts as unterminated.
  const struct {
    const char* what;
    Bytes file;
    SmfErrc code;
  } cases[] = {
      {"no header", {'R', 'I', 'F', 'F', 0, 0, 0, 6, 0, 0, 0, 1, 0, 96}, SmfErrc::kNotMidiFile},
      {"empty", {}, SmfErrc::kNotMidiFile},
      {"cut short", truncated, SmfErrc::kTruncated},
      {"length past the track", lying_length, SmfErrc::kTruncated},
      {"five-byte length", Smf({Track({{0x80, 0x80, 0x80, 0x80, 0x00, 0x90, 0x3C, 0x64}})}), SmfErrc::kBadLength},
      {"data byte first", Smf({Track({{0x00, 0x3C, 0x64}})}), SmfErrc::kNoStatus},
      {"running status after SysEx", Smf({Track({Event({0x90, 0x3C, 0x64}), LengthEvent(0xF0, {0x01, 0xF7}), {0x00, 0x3C, 0x64}})}),
       SmfErrc::kNoStatus},
      {"message never ended", Smf({Track({LengthEvent(0xF0, {0x01, 0x02}), EndOfTrack()})}), SmfErrc::kUnterminated},
      {"a new message before the end", Smf({Track({LengthEvent(0xF0, {0x01}), LengthEvent(0xF0, {0x02, 0xF7})})}),
       SmfErrc::kUnterminated},
      {"a status byte inside a message", Smf({Track({LengthEvent(0xF0, {0x01, 0x90, 0xF7}), EndOfTrack()})}),
       SmfErrc::kDataByte},
      {"F7 inside a continued message", Smf({Track({LengthEvent(0xF0, {0x01}), LengthEvent(0xF7, {0xF7, 0x02, 0xF7})})}),
       SmfErrc::kDataByte},
      {"a system common status", Smf({Track({Event({0xF2, 0x00, 0x00})})}), SmfErrc::kBadStatus},
  };
  for (const auto& k : cases) {
    auto r = SmfSysexMessages(k.file);
    ASSERT_FALSE(r.ok()) << k.what;
    EXPECT_EQ(r.error().code, k.code) << k.what;
  }
  // The header (14), the track's header (8), the delta, F0, the length: the data would start at 25.
  EXPECT_EQ(SmfSysexMessages(lying_length).error().offset, 25);
}

TEST(SyxStream, SplitsMessagesOfAnyLength) {
  Bytes file = {0xF0, 0x7E, 0x7F, 0x09, 0x01, 0xF7};
  Bytes long_one(40, 0x22);
  long_one.front() = 0xF0;
  long_one.back() = 0xF7;
  test::Append(file, long_one);
  auto r = SplitSyxStream(file);
  ASSERT_TRUE(r.ok());
  ASSERT_EQ(r->messages.size(), 2u);
  // Offsets count from the start of the file: the first message fills bytes 0 to 5.
  EXPECT_EQ(r->messages[1].offset, 6);
  EXPECT_EQ(r->messages[1].bytes, long_one);
  EXPECT_EQ(r->skipped, 0);
  // An empty .syx file is a success with no messages, whereas an empty .mid file is refused.
  EXPECT_TRUE(SplitSyxStream(Bytes{})->messages.empty());
}

// What a MIDI receiver keeps: real-time bytes inside a message are left out
// of it, bytes between messages are passed over and counted; only a message
// that cannot be had whole breaks the file.
TEST(SyxStream, KeepsWhatMidiKeepsAndBreaksOnlyOnAMessageItCannotTake) {
  const Bytes gm = {0xF0, 0x7E, 0x7F, 0x09, 0x01, 0xF7};
  const Bytes xg = {0xF0, 0x43, 0x10, 0x4C, 0x00, 0x00, 0x7E, 0x00, 0xF7};
  // A real-time byte counts as skipped only outside a message: the clock inside the first row
  // gives 0, while 0A F8 00 with no message around it gives 3.
  const struct {
    const char* what;
    Bytes bytes;
    std::vector<Bytes> messages;
    long long skipped;
  } taken[] = {
      {"a clock inside", {0xF0, 0x7E, 0xF8, 0x7F, 0x09, 0x01, 0xF7}, {gm}, 0},
      {"active sensing and a reset inside", {0xF0, 0xFE, 0x7E, 0x7F, 0x09, 0xFF, 0x01, 0xF7}, {gm}, 0},
      {"a line feed at the end", {0xF0, 0x7E, 0x7F, 0x09, 0x01, 0xF7, 0x0A}, {gm}, 1},
      {"a 00 at the start", {0x00, 0xF0, 0x7E, 0x7F, 0x09, 0x01, 0xF7}, {gm}, 1},
      {"CR LF between two", {0xF0, 0x7E, 0x7F, 0x09, 0x01, 0xF7, 0x0D, 0x0A, 0xF0, 0x43, 0x10, 0x4C, 0x00, 0x00, 0x7E,
                             0x00, 0xF7}, {gm, xg}, 2},
      {"a note and a stray F7 between", {0xF0, 0x7E, 0x7F, 0x09, 0x01, 0xF7, 0x90, 0x3C, 0x64, 0xF7}, {gm}, 4},
      {"nothing but stray bytes", {0x0A, 0xF8, 0x00}, {}, 3},
  };
  for (const auto& k : taken) {
    auto r = SplitSyxStream(k.bytes);
    ASSERT_TRUE(r.ok()) << k.what;
    std::vector<Bytes> messages;
    for (const auto& m : r->messages) messages.push_back(m.bytes);
    EXPECT_EQ(messages, k.messages) << k.what;
    EXPECT_EQ(r->skipped, k.skipped) << k.what;
  }
  // Picks the row with the 00 at the start by its index, so rows put in before it would shift this
  // check. The skipped byte still counts in the offset.
  EXPECT_EQ(SplitSyxStream(taken[3].bytes)->messages[0].offset, 1);

  // The offset depends on the error: for a data byte error it is the byte that does not belong,
  // for an unterminated message the F0 that began it. In F0 01 F7 F0 02 that is 3, not the end at
  // 5.
  const struct {
    const char* what;
    Bytes bytes;
    SyxStreamErrc code;
    long long offset;
  } broken[] = {
      {"a note's status inside", {0xF0, 0x01, 0x90, 0xF7}, SyxStreamErrc::kDataByte, 2},
      {"a new F0 before the F7", {0xF0, 0x01, 0xF0, 0x02, 0xF7}, SyxStreamErrc::kDataByte, 2},
      {"a system common byte inside", {0xF0, 0x01, 0xF3, 0x02, 0xF7}, SyxStreamErrc::kDataByte, 2},
      {"cut short", {0xF0, 0x01, 0xF7, 0xF0, 0x02}, SyxStreamErrc::kUnterminated, 3},
      {"cut short after a clock", {0x0A, 0xF0, 0x02, 0xF8}, SyxStreamErrc::kUnterminated, 1},
  };
  for (const auto& k : broken) {
    auto e = SplitSyxStream(k.bytes);
    ASSERT_FALSE(e.ok()) << k.what;
    EXPECT_EQ(e.error().code, k.code) << k.what;
    EXPECT_EQ(e.error().offset, k.offset) << k.what;
  }
}

TEST(SmfSysex, LeavesRealTimeBytesOutOfItsMessages) {
  // An event's length counts its real-time bytes too: the first holds six bytes, of which five are
  // kept behind the F0. The second message is spread over two events with a real-time byte in
  // each, FE and F8, and still joins to F0 41 10 F7.
  const Bytes file = Smf({Track({LengthEvent(0xF0, {0x7E, 0xF8, 0x7F, 0x09, 0x01, 0xF7}),
                                 LengthEvent(0xF0, {0x41, 0xFE}), LengthEvent(0xF7, {0xF8, 0x10, 0xF7}),
                                 LengthEvent(0xF7, {0xF0, 0x43, 0xF8, 0x10, 0xF7}),  // an escape holding a message
                                 LengthEvent(0xF7, {0xF8}),                          // an escaped clock alone
                                 EndOfTrack()})});
  EXPECT_EQ(MessagesOf(file), (std::vector<Bytes>{{0xF0, 0x7E, 0x7F, 0x09, 0x01, 0xF7},
                                                  {0xF0, 0x41, 0x10, 0xF7},
                                                  {0xF0, 0x43, 0x10, 0xF7}}));
}

}  // namespace
}  // namespace pelikor::midi
