// The entry gate: the device's rules for every entry, from whatever source.

#include "slots/entry_gate.h"

#include <gtest/gtest.h>

#include "core/sysex_check.h"

namespace pelikor {
namespace {

using Bytes = std::vector<std::uint8_t>;

// F0, fourteen bytes of 01 and the last byte the caller picks: F7 makes the longest message a slot
// takes, 01 leaves it without an end, FF puts a byte above 7F in the last place.
Bytes Sixteen(std::uint8_t last) {
  Bytes b(16, 0x01);
  b.front() = 0xF0;
  b.back() = last;
  return b;
}

TEST(SysexFault, FirstFaultAndWhere) {
  // Offsets count bytes from 0. A missing end is placed just past the last byte, so F0 01 gives 2.
  // When the limit of 16 is reached with no F7, the fault is kTooLong and not kNoEnd.
  const struct {
    Bytes bytes;
    std::optional<SysexFaultAt> fault;
  } cases[] = {
      {{0xF0, 0xF7}, std::nullopt},
      {Sixteen(0xF7), std::nullopt},
      {{}, SysexFaultAt{SysexFault::kNoStart, 0}},
      {{0x41, 0xF7}, SysexFaultAt{SysexFault::kNoStart, 0}},
      {{0xF0, 0x01, 0x90, 0xF7}, SysexFaultAt{SysexFault::kDataByte, 2}},
      {{0xF0, 0x01, 0xF0, 0xF7}, SysexFaultAt{SysexFault::kDataByte, 2}},  // a new message inside
      {{0xF0, 0x01}, SysexFaultAt{SysexFault::kNoEnd, 2}},
      {Sixteen(0x01), SysexFaultAt{SysexFault::kTooLong, 16}},
      {{0xF0, 0x01, 0xF7, 0x00}, SysexFaultAt{SysexFault::kAfterEnd, 3}},
  };
  for (const auto& c : cases) EXPECT_EQ(FirstSysexFault(c.bytes, 16), c.fault) << ::testing::PrintToString(c.bytes);
  // The F7 is now the seventeenth byte, at offset 16: too late under a limit of 16, yet a whole
  // message under a limit of 17.
  Bytes seventeen = Sixteen(0x01);
  seventeen.push_back(0xF7);
  EXPECT_EQ(FirstSysexFault(seventeen, 16), (SysexFaultAt{SysexFault::kTooLong, 16}));
  EXPECT_TRUE(IsWholeSysex(seventeen, 17));
}

// A new entry must be one whole SysEx message; what a slot holds must be
// what a read of it returns, whatever the bytes.
TEST(EntryGate, MessagesNewAndAsHeld) {
  using F = EntryFault;
  // An empty optional stands for "no fault" in both columns.
  const std::optional<F> ok;
  const struct {
    Bytes bytes;
    std::optional<F> as_new, as_held;
  } cases[] = {
      {{0xF0, 0xF7}, ok, ok},
      {Sixteen(0xF7), ok, ok},
      {Sixteen(0x01), F::kMessageTooLong, ok},          // 16 bytes with no F7: a read takes all 16
      {Sixteen(0xFF), F::kMessageDataByte, ok},
      {{0xF0, 0x41}, F::kMessageNoEnd, F::kMessageNoEnd},  // a read would run on past them
      {{}, F::kMessageNoStart, F::kMessageNoEnd},
      {{0x41, 0xF7}, F::kMessageNoStart, ok},  // a read stops at the F7 all the same
      {{0xF0, 0x90, 0xF7}, F::kMessageDataByte, ok},
      {{0xF0, 0xF7, 0x05}, F::kMessageAfterEnd, F::kMessageAfterEnd},
  };
  for (const auto& c : cases) {
    const auto as_new = GateMessage(c.bytes);
    const auto as_held = GateMessage(c.bytes, EntryForm::kAsHeld);
    // The result is turned into an optional fault, so that accepted and refused rows share one
    // comparison and error() is read only after a refusal.
    EXPECT_EQ(as_new ? std::nullopt : std::optional<F>(as_new.error().fault), c.as_new)
        << ::testing::PrintToString(c.bytes);
    EXPECT_EQ(as_held ? std::nullopt : std::optional<F>(as_held.error().fault), c.as_held)
        << ::testing::PrintToString(c.bytes);
    if (as_new) {
      // Accepted bytes come back unchanged.
      EXPECT_EQ(*as_new, c.bytes);
    } else {
      EXPECT_EQ(as_new.error().field, EntryField::kMessage);
    }
  }
  const auto high = GateMessage(Bytes{0xF0, 0x01, 0x90, 0xF7});
  ASSERT_FALSE(high.ok());
  // The offset points at the 90, the third byte. given shows the bytes as spaced capital hex,
  // since no typed text exists here.
  EXPECT_EQ(high.error().offset, 2);
  EXPECT_EQ(high.error().given, "F0 01 90 F7");
}

TEST(EntryGate, MessageTexts) {
  using F = EntryFault;
  // Offsets have two units. Faults of the hex text count characters: in "F0 4G F7" the G is
  // character 4. Faults of the message count bytes: "F0 41" lacks its end at byte 2. In the
  // seventeen-byte rows, an F7 within the first 16 bytes makes the fault kMessageAfterEnd;
  // otherwise it is kMessageTooLong.
  const struct {
    const char* text;
    std::optional<F> fault;
    int offset;
  } cases[] = {
      {"F0 41 F7", std::nullopt, -1},
      {"f041f7", std::nullopt, -1},
      {"F0 41", F::kMessageNoEnd, 2},  // the companion's `write 5 --data "F0 41"`
      {"", F::kMessageNoStart, 0},
      {"F0 4G F7", F::kMessageNotHex, 4},
      {"F0 4 F7", F::kMessageOddDigits, 3},
      {"F0 01 02 03 04 05 06 07 08 09 0A 0B 0C 0D 0E 0F F7", F::kMessageTooLong, 16},
      {"F0 F7 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00", F::kMessageAfterEnd, 2},
      {"F0 01 02 03 04 05 06 07 08 09 0A 0B 0C 0D F7 00 00", F::kMessageAfterEnd, 15},
      {"F0 01 02 03 04 05 06 07 08 09 0A 0B 0C 0D 0E F7 00", F::kMessageAfterEnd, 16},
  };
  for (const auto& c : cases) {
    const auto r = GateMessageHex(c.text);
    if (!c.fault) {
      EXPECT_TRUE(r.ok()) << c.text;
      continue;
    }
    ASSERT_FALSE(r.ok()) << c.text;
    EXPECT_EQ(r.error().fault, *c.fault) << c.text;
    EXPECT_EQ(r.error().offset, c.offset) << c.text;
    // given is the text exactly as typed, not a tidied form.
    EXPECT_EQ(r.error().given, c.text);
  }
  // Past 16 bytes is too long for what is held, whatever the bytes.
  const auto held = GateMessageHex("F0 F7 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00", EntryForm::kAsHeld);
  ASSERT_FALSE(held.ok());
  // The same text as a new entry is kMessageAfterEnd in the table above; the form decides which
  // fault is named.
  EXPECT_EQ(held.error().fault, F::kMessageTooLong);
}

TEST(EntryGate, DescriptionsAsTextAndAsBytes) {
  using F = EntryFault;
  // The limit of 16 applies to the CP1250 bytes, not to the UTF-8 ones: these 13 characters take
  // 19 bytes in UTF-8 but 13 in CP1250, and three spaces fill the cell.
  EXPECT_EQ(*GateDescriptionText("Žluťoučký kůň"), "\x8Elu\x9Dou\xE8k\xFD k\xF9\xF2   ");
  EXPECT_EQ(GateDescriptionText("12345678901234567").error().fault, F::kDescriptionTooLong);
  EXPECT_EQ(GateDescriptionText("ñ").error().fault, F::kDescriptionNotCp1250);
  const auto control = GateDescriptionText("ab\tc");
  ASSERT_FALSE(control.ok());
  EXPECT_EQ(control.error().fault, F::kDescriptionControl);
  // The tab is at offset 2, after a and b.
  EXPECT_EQ(control.error().offset, 2);
  EXPECT_EQ(control.error().field, EntryField::kDescription);
  EXPECT_EQ(GateDescriptionCp1250("ab\x7F").error().fault, F::kDescriptionControl);

  // The lossless form takes any 16 bytes, and only 16.
  const std::string raw("A\x01\x02\x7F\x00           ", 16);
  EXPECT_EQ(*GateDescriptionBytes(raw), raw);
  EXPECT_EQ(GateDescriptionBytes("short").error().fault, F::kDescriptionBytes);
  EXPECT_EQ(*GateDescriptionHex("41 01 02 7F 00 20 20 20 20 20 20 20 20 20 20 20"), raw);
  // "4101" is valid hex but only two bytes; it gets the same fault as text that is not hex at all.
  EXPECT_EQ(GateDescriptionHex("4101").error().fault, F::kDescriptionBytes);
  EXPECT_EQ(GateDescriptionHex("zz").error().fault, F::kDescriptionBytes);
}

TEST(EntryGate, CellsAndSlotsAreRefusedByName) {
  const std::string control("A\x01              ", 16);
  // An entry's index here is what a refusal reports as entry, so reordering the list means
  // changing the refused table too.
  const std::vector<PlacedSlot> entries{
      {3, {std::string("ok              "), Bytes{0xF0, 0xF7}}},
      {4, {std::nullopt, Bytes{0xF0, 0x41}}},          // half-known: the message alone
      {5, {control, Bytes{0xF0, 0xF7}}},
      {3, {std::nullopt, Bytes{0xF0, 0xF7}}},          // the same position again
      {64, {std::nullopt, Bytes{0xF0, 0xF7}}},
      {6, {std::string("x"), std::nullopt}},          // the description alone, padded by the gate
  };
  const GatedSlots gated = GateSlots(entries);
  // A refusal does not stop the rest: of six entries two are taken and four refused. For the
  // repeated position 3 the first entry stays.
  ASSERT_EQ(gated.taken.size(), 2u);
  EXPECT_EQ(gated.taken[0], entries[0]);
  EXPECT_EQ(gated.taken[1].position, 6);
  EXPECT_EQ(gated.taken[1].cells.description, std::string("x               "));
  ASSERT_EQ(gated.refused.size(), 4u);
  // Refusals come in the order of the entries. A position out of range is reported as -1, so entry
  // is what still identifies the one that asked for 64.
  const struct {
    int position, entry;
    EntryField field;
    EntryFault fault;
  } refused[] = {
      {4, 1, EntryField::kMessage, EntryFault::kMessageNoEnd},
      {5, 2, EntryField::kDescription, EntryFault::kDescriptionControl},
      {3, 3, EntryField::kPosition, EntryFault::kPositionRepeated},
      {-1, 4, EntryField::kPosition, EntryFault::kPositionOutOfRange},
  };
  for (std::size_t i = 0; i < 4; ++i) {
    EXPECT_EQ(gated.refused[i].position, refused[i].position) << i;
    EXPECT_EQ(gated.refused[i].entry, refused[i].entry) << i;
    EXPECT_EQ(gated.refused[i].field, refused[i].field) << i;
    EXPECT_EQ(gated.refused[i].fault, refused[i].fault) << i;
  }
  // What a slot holds keeps its control bytes.
  EXPECT_TRUE(GateCells(5, entries[2].cells, EntryForm::kAsHeld).ok());
}

}  // namespace
}  // namespace pelikor
