// Diff-only writes against the simulator: exactly which commands go out.

#include "slots/slot_transfer.h"

#include "core/cp1250.h"
#include "slots/transfer_engine.h"
#include "tests/support/sim_fixture.h"
#include "tests/support/styled_slots.h"

namespace pelikor::testing {
namespace {

using Lines = std::vector<std::string>;

const SlotAddress kSlot9{1, 1};  // "Popis", F0 7E 7F 09 01 F7 in the example memory

// The commands of reading slot 9: bank-select, 16 character reads, the byte
// read of the first description cell, byte reads to the F7.
Lines ReadOf9(int message_bytes = 6) {
  Lines l{" I1"};
  for (int a = 32; a < 48; ++a) l.push_back(" A" + std::to_string(a));
  l.push_back(" R32");
  for (int a = 48; a < 48 + message_bytes; ++a) l.push_back(" R" + std::to_string(a));
  return l;
}

std::string Field(std::string s) {
  s.resize(16, ' ');
  return s;
}

// Hangs the line up once a given number of waits have passed and the
// simulator has taken the lines sent by then.
struct HangingPacer : TestPacer {
  int at = -1;
  std::size_t lines = 0;
  sim::SimulatedDevice* device = nullptr;
  void Wait(std::chrono::milliseconds d) override {
    TestPacer::Wait(d);
    if (static_cast<int>(waits.size()) != at) return;
    AwaitLines(*device, lines);
    device->HangUp();
  }
};

class DiffOnlyWrite : public ::testing::Test {
 protected:
  void SetUp() override {
    device = StartSim();
    ASSERT_TRUE(device);
    pacer.device = device.get();
    ASSERT_TRUE(link.Connect(device->Path()).ok());
    device->ClearRecord();
  }
  std::unique_ptr<sim::SimulatedDevice> device;
  HangingPacer pacer;
  DeviceLink link{{}, &pacer};

  Result<WriteReport, SlotError> Write(const SlotImage& wanted, WriteOptions options = {}) {
    return WriteSlotImage(link, kSlot9, CellsOf(wanted), options);
  }
  Result<WriteReport, SlotError> Write(const SlotCells& wanted, WriteOptions options = {}) {
    return WriteSlotImage(link, kSlot9, wanted, options);
  }
  SlotImage Current() { return {Field("Popis"), {0xF0, 0x7E, 0x7F, 0x09, 0x01, 0xF7}}; }
};

TEST_F(DiffOnlyWrite, OneCharacterSendsOneCharacterWrite) {
  SlotImage wanted = Current();
  wanted.description = Field(Utf8ToCp1250("Popiš").value());
  const auto r = Write(wanted);
  ASSERT_TRUE(r.ok());
  EXPECT_EQ(r->cells_sent, 1);
  EXPECT_EQ(device->Lines(), (ReadOf9() + Lines{" I1", " P36 \x9A"} + ReadOf9()));
}

TEST_F(DiffOnlyWrite, OneByteSendsOneByteWrite) {
  SlotImage wanted = Current();
  wanted.message[3] = 0x0A;
  const auto r = Write(wanted);
  ASSERT_TRUE(r.ok());
  EXPECT_EQ(r->cells_sent, 1);
  EXPECT_EQ(device->Lines(), (ReadOf9() + Lines{" I1", " W51 10"} + ReadOf9()));
}

TEST_F(DiffOnlyWrite, IdenticalSlotSendsNothingAndIsNotReadTwice) {
  const auto r = Write(Current());
  ASSERT_TRUE(r.ok());
  EXPECT_EQ(r->cells_sent, 0);
  EXPECT_EQ(r->now, Current());
  EXPECT_EQ(device->Lines(), ReadOf9());
}

TEST_F(DiffOnlyWrite, BytesPastTheReadsReachCountAsDiffering) {
  // The read stops at the F7 of byte 5; the new message goes on past it.
  SlotImage wanted = Current();
  wanted.message = {0xF0, 0x7E, 0x7F, 0x09, 0x01, 0x02, 0x03, 0xF7};
  const auto r = Write(wanted);
  ASSERT_TRUE(r.ok());
  EXPECT_EQ(device->Lines(), (ReadOf9() + Lines{" I1", " W53 2", " W54 3", " W55 247"} + ReadOf9(8)));
  EXPECT_EQ(r->now, wanted);  // what the read back found
}

TEST_F(DiffOnlyWrite, KeepingTheDescriptionWritesOnlyTheMessage) {
  const SlotCells wanted{std::nullopt, Message{0xF0, 0x7E, 0x7F, 0x09, 0x02, 0xF7}};
  const auto r = Write(wanted);
  ASSERT_TRUE(r.ok());
  EXPECT_EQ(device->Lines(), (ReadOf9() + Lines{" I1", " W52 2"} + ReadOf9()));
  // Without diff-only: the description as read goes back whole.
  device->ClearRecord();
  ASSERT_TRUE(Write(wanted, {false, false}).ok());
  Lines full = ReadOf9() + Lines{" I1"};
  const std::string popis = Field("Popis");
  for (int k = 0; k < 16; ++k) full.push_back(" P" + std::to_string(32 + k) + " " + popis[k]);
  for (const auto& w : {" W48 240", " W49 126", " W50 127", " W51 9", " W52 2", " W53 247"}) full.push_back(w);
  AwaitLines(*device, full.size());  // writes have no reply to wait for
  EXPECT_EQ(device->Lines(), full);
}

TEST_F(DiffOnlyWrite, FailuresSayWhetherTheWriteWasSentWhole) {
  SlotImage wanted = Current();
  wanted.description = Field(Utf8ToCp1250("Nový").value());  // 4 characters differ
  sim::Faults corrupt;
  corrupt.corrupt_address = 51;
  sim::Faults silent_in_read_back;
  silent_in_read_back.silent_after = 24 + 1 + 5;  // the read, the bank-select and the 5 writes
  wanted.message[3] = 0x0A;
  const struct {
    sim::Faults faults;
    bool hang_up;  // once the second character write is in
    SlotErrc code;
    bool verifying;
    int cells_done;
  } cases[] = {
      {corrupt, false, SlotErrc::kVerifyFailed, true, 5},
      {silent_in_read_back, false, SlotErrc::kNoAnswer, true, 5},
      {{}, true, SlotErrc::kPortLost, false, 2},
  };
  for (const auto& c : cases) {
    device->SetMemory(sim::ExampleMemory());
    device->SetFaults(c.faults);
    device->ClearRecord();
    pacer.at = c.hang_up ? static_cast<int>(pacer.waits.size()) + 17 + 1 + 2 : -1;
    pacer.lines = 24 + 1 + 2;
    const auto r = Write(wanted);
    ASSERT_FALSE(r.ok());
    EXPECT_EQ(r.error().code, c.code);
    EXPECT_EQ(r.error().verifying, c.verifying);
    EXPECT_EQ(r.error().cells_done, c.cells_done);
    if (device->IsHungUp()) {
      const auto replugged = device->Replug();
      ASSERT_TRUE(replugged.ok()) << replugged.what;
      link.Forget();
      device->SetFaults({});
      ASSERT_TRUE(link.Connect(device->Path()).ok());
    }
  }
}

// Reading under the strict rules: what the protocol allows around the
// character and the value is taken; what it rules out is refused.
class StrictRead : public ::testing::Test {
 protected:
  void SetUp() override {
    device = StartSim();
    ASSERT_TRUE(device);
    ASSERT_TRUE(link.Connect(device->Path()).ok());
  }
  std::unique_ptr<sim::SimulatedDevice> device;
  TestPacer pacer;
  DeviceLink link{{}, &pacer};
};

TEST_F(StrictRead, TakesWhatTheProtocolAllowsAndRefusesWhatItRulesOut) {
  const struct {
    std::string line, reply;
    std::optional<SlotErrc> refused;  // nullopt: read, and the cell is 'P' or 240
  } cases[] = {
      {" A32", "P<32>", std::nullopt},
      {" A32", "P", std::nullopt},
      {" R48", "048240", std::nullopt},
      {" R48", "B= 240 and more", std::nullopt},
      {" R48", "   240", std::nullopt},
      {" R48", "B= $F0", SlotErrc::kUnreadableReply},  // hexadecimal to the conversion, not to the protocol
      {" A32", "", SlotErrc::kNoAnswer},
      {" R48", "", SlotErrc::kNoAnswer},
      {" R48", "B= 300", SlotErrc::kUnreadableReply},
      {" R48", "B=  -1", SlotErrc::kUnreadableReply},
      {" R48", "B= 1?3", SlotErrc::kUnreadableReply},
      {" R48", "B= 9  ", SlotErrc::kUnreadableReply},  // a blank behind a digit
      {" R48", "B=   ", SlotErrc::kUnreadableReply},
      {" R48", "B= 24", SlotErrc::kUnreadableReply},  // too short to hold the value
  };
  for (const auto& c : cases) {
    sim::Faults f;
    f.replies[c.line] = c.reply;
    device->SetFaults(f);
    const auto r = ReadSlotImage(link, kSlot9);
    if (!c.refused) {
      ASSERT_TRUE(r.ok()) << c.reply;
      EXPECT_EQ(r->description.front(), 'P') << c.reply;
      EXPECT_EQ(r->message.front(), 0xF0) << c.reply;
      continue;
    }
    ASSERT_FALSE(r.ok()) << c.reply;
    EXPECT_EQ(r.error().code, *c.refused) << c.reply;
    if (*c.refused == SlotErrc::kUnreadableReply) {
      EXPECT_EQ(r.error().reply, c.reply);
    }
  }
}

// The value text of a byte reply, in each style's own frame around it: only
// leading spaces or zeros and decimal digits are a value.
class StrictValueText : public StrictRead, public ::testing::WithParamInterface<sim::ReplyStyleInfo> {};

TEST_P(StrictValueText, IsDecimalDigitsAfterLeadingSpacesOrZerosOnly) {
  const struct {
    std::string value;
    int taken;  // -1: refused as an unreadable reply
  } cases[] = {
      {"  9", 9},   {"009", 9},   {"240", 240}, {" 07", 7},   {"000", 0},   {"  0", 0},
      {"$15", -1},  {"x15", -1},  {"0x7", -1},  {"+07", -1},  {"-00", -1},  {"1 2", -1},
      {"   ", -1},  {"9  ", -1},  {" 9 ", -1},  {"256", -1},  {"0\t7", -1}, {"1e2", -1},
  };
  const auto framed = [&](const std::string& v) {
    switch (GetParam().style) {
      case sim::ReplyStyle::kPlain: return "B= " + v;
      case sim::ReplyStyle::kEcho: return "R: " + v + "<48>";
      case sim::ReplyStyle::kPacked: return "048" + v;
    }
    return v;
  };
  for (const auto& c : cases) {
    sim::Faults f;
    f.style = GetParam().style;
    const std::string reply = framed(c.value);
    f.replies[" R48"] = reply;
    device->SetFaults(f);
    const auto r = ReadSlotImage(link, kSlot9);
    if (c.taken >= 0) {
      ASSERT_TRUE(r.ok()) << reply;
      EXPECT_EQ(r->message.front(), c.taken) << reply;
      continue;
    }
    ASSERT_FALSE(r.ok()) << reply;
    EXPECT_EQ(r.error().code, SlotErrc::kUnreadableReply) << reply;
    EXPECT_EQ(r.error().address, 48) << reply;
    EXPECT_EQ(r.error().reply, reply);
  }
}

INSTANTIATE_TEST_SUITE_P(EachStyle, StrictValueText, ::testing::ValuesIn(sim::kReplyStyles), StyleName);

TEST_F(StrictRead, AStrayByteBeforeEveryReplyIsCaughtByReadingACharacterAsAByte) {
  sim::Faults f;
  f.garbage = "X";
  device->SetFaults(f);
  const auto r = ReadSlotImage(link, kSlot9);
  ASSERT_FALSE(r.ok());
  EXPECT_EQ(r.error().code, SlotErrc::kRepliesDisagree);
  EXPECT_EQ(r.error().address, 32);
  EXPECT_EQ(r.error().want, 'X');  // every character read gives the stray byte
}

// The transfer engine over a few slots: order, progress, stops and failures.
struct Recorder : TransferObserver {
  std::vector<int> started;
  std::vector<SlotOutcome> finished;
  std::vector<std::chrono::milliseconds> left;
  std::function<void()> after_first;
  void SlotStarted(int position, int, int, std::chrono::milliseconds time_left) override {
    started.push_back(position);
    left.push_back(time_left);
  }
  void SlotFinished(const SlotOutcome& o) override {
    finished.push_back(o);
    if (finished.size() == 1 && after_first) after_first();
  }
};

TEST_F(StrictRead, TheEngineReadsInOrderAndStopsOnlyBetweenSlots) {
  Recorder rec;
  std::stop_source stop;
  rec.after_first = [&] { stop.request_stop(); };
  const TransferSummary s = ReadSlots(link, {9, 0, 63}, rec, {stop.get_token(), OnFailure::kEnd});
  EXPECT_EQ(s.end, TransferEnd::kStopped);
  EXPECT_EQ(s.done, 1);
  EXPECT_EQ(rec.started, std::vector<int>{9});
  ASSERT_EQ(rec.finished.size(), 1u);
  EXPECT_EQ(rec.finished[0].image->description, Field("Popis"));
  EXPECT_EQ(rec.left.front(), ReadPacing() * 3);
}

TEST_F(StrictRead, TheEngineGoesOnPastAFailedSlotOnlyWhenAskedAndNeverPastALostDevice) {
  sim::Faults bad;
  bad.replies[" R48"] = "B= 300";  // slot 9's first message byte
  for (const OnFailure on : {OnFailure::kEnd, OnFailure::kGoOn}) {
    device->SetFaults(bad);
    Recorder rec;
    const TransferSummary s = ReadSlots(link, {9, 10}, rec, {{}, on});
    EXPECT_EQ(s.failed, 1);
    EXPECT_EQ(s.end, on == OnFailure::kEnd ? TransferEnd::kFailed : TransferEnd::kDone);
    EXPECT_EQ(s.done, on == OnFailure::kEnd ? 1 : 2);
  }
  // Silent from the second slot on: a lost device ends even kGoOn.
  sim::Faults silent;
  silent.silent_after = 24;
  device->SetFaults(silent);
  device->ClearRecord();
  Recorder rec;
  const TransferSummary s = ReadSlots(link, {9, 10, 11}, rec, {{}, OnFailure::kGoOn});
  EXPECT_EQ(s.end, TransferEnd::kLost);
  EXPECT_EQ(s.done, 2);
  ASSERT_TRUE(s.last_error);
  EXPECT_EQ(s.last_error->code, SlotErrc::kNoAnswer);
}

TEST_F(StrictRead, AHangUpIsToldFromASilentDevice) {
  const struct {
    sim::Faults faults;
    SlotErrc code;
  } cases[] = {
      {[] { sim::Faults f; f.silent_after = 30; return f; }(), SlotErrc::kNoAnswer},
      {[] { sim::Faults f; f.hangup_after = 30; return f; }(), SlotErrc::kPortLost},
  };
  for (const auto& c : cases) {
    device->SetFaults(c.faults);
    device->ClearRecord();
    Recorder rec;
    const TransferSummary s = ReadSlots(link, {0, 1, 2}, rec, {{}, OnFailure::kGoOn});
    EXPECT_EQ(s.end, TransferEnd::kLost);
    ASSERT_TRUE(s.last_error);
    EXPECT_EQ(s.last_error->code, c.code) << static_cast<int>(c.code);
    EXPECT_EQ(s.done, 2);  // the first slot whole, the second failed
    if (device->IsHungUp()) {
      ASSERT_TRUE(device->Replug().ok());
    }
    link.Forget();
    device->SetFaults({});
    ASSERT_TRUE(link.Connect(device->Path()).ok());
  }
}

// The engine's flows against a device answering in each reply style.
class EachReplyStyle : public ::testing::TestWithParam<sim::ReplyStyleInfo> {
 protected:
  void SetUp() override {
    device = StartSim();
    ASSERT_TRUE(device);
    device->SetFaults(Style());
    ASSERT_TRUE(link.Connect(device->Path()).ok());
  }
  sim::Faults Style() const {
    sim::Faults f;
    f.style = GetParam().style;
    return f;
  }
  std::unique_ptr<sim::SimulatedDevice> device;
  TestPacer pacer;
  DeviceLink link{{}, &pacer};
};

// What a read of the slot at position should give: the description, and the
// message up to an F7 as byte 1-14, else all 16 bytes.
SlotImage Expected(const sim::Memory& m, int position) {
  const auto& bank = m[static_cast<std::size_t>(position / kSlotsPerBank)];
  const auto base = static_cast<std::size_t>(position % kSlotsPerBank * kSlotSize);
  SlotImage image{std::string(bank.begin() + base, bank.begin() + base + kDescriptionLength), {}};
  for (std::size_t j = 0; j < static_cast<std::size_t>(kMessageLength); ++j) {
    image.message.push_back(bank[base + kMessageOffset + j]);
    if (j >= 1 && j <= 14 && image.message.back() == 0xF7) break;
  }
  return image;
}

TEST_P(EachReplyStyle, ReadsEverySlotAsTheDeviceHoldsIt) {
  sim::Memory m = sim::ExampleMemory();
  // Values that pad differently (0, 9, 255) and a message that fills the field.
  sim::PutSlot(m, 40, "x", {0xF0, 0x00, 0x09, 0xFF, 0x63, 0x64, 0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08,
                            0x09, 0x0A});
  device->SetMemory(m);
  std::vector<int> all(kSlotCount);
  for (int p = 0; p < kSlotCount; ++p) all[static_cast<std::size_t>(p)] = p;
  Recorder rec;
  const TransferSummary s = ReadSlots(link, all, rec, {{}, OnFailure::kEnd});
  ASSERT_EQ(s.end, TransferEnd::kDone) << (s.last_error ? s.last_error->reply : "");
  ASSERT_EQ(rec.finished.size(), all.size());
  for (const SlotOutcome& o : rec.finished) EXPECT_EQ(o.image, Expected(m, o.position)) << o.position;
}

TEST_P(EachReplyStyle, WritesOnlyWhatDiffersAndReadsItBack) {
  const std::vector<WriteItem> items{
      {0, {Field("GM zapnout!"), std::nullopt}, std::nullopt},                      // one character
      {9, {std::nullopt, Message{0xF0, 0x7E, 0x7F, 0x09, 0x02, 0xF7}}, std::nullopt},  // one byte, description kept
      {20, {Field(Utf8ToCp1250("Nový").value()), Message{0xF0, 0x43, 0x10, 0x4C, 0x00, 0x00, 0x7E, 0x00, 0xF7}}, std::nullopt},
      {63, CellsOf(Expected(sim::ExampleMemory(), 63)), std::nullopt},              // already so
  };
  Recorder rec;
  const TransferSummary s = WriteSlots(link, items, {}, rec, {{}, OnFailure::kEnd});
  ASSERT_EQ(s.end, TransferEnd::kDone) << (s.last_error ? s.last_error->reply : "");
  EXPECT_EQ(s.changed, 3);
  sim::Memory want = sim::ExampleMemory();
  sim::PutSlot(want, 0, "GM zapnout!", {0xF0, 0x7E, 0x7F, 0x09, 0x01, 0xF7});
  sim::PutSlot(want, 9, "Popis", {0xF0, 0x7E, 0x7F, 0x09, 0x02, 0xF7});
  sim::PutSlot(want, 20, Utf8ToCp1250("Nový").value(), {0xF0, 0x43, 0x10, 0x4C, 0x00, 0x00, 0x7E, 0x00, 0xF7});
  EXPECT_EQ(device->MemorySnapshot(), want);
  ASSERT_EQ(rec.finished.size(), items.size());
  for (const SlotOutcome& o : rec.finished) EXPECT_EQ(o.image, Expected(want, o.position)) << o.position;
}

TEST_P(EachReplyStyle, AStrayByteBeforeEveryReplyNeverReadsAsData) {
  sim::Faults f = Style();
  f.garbage = "X";
  device->SetFaults(f);
  Recorder rec;
  const TransferSummary s = ReadSlots(link, {0, 9, 63}, rec, {{}, OnFailure::kGoOn});
  EXPECT_EQ(s.failed, 3);
  for (const SlotOutcome& o : rec.finished) {
    EXPECT_FALSE(o.image) << o.position;
    ASSERT_TRUE(o.error);
    EXPECT_TRUE(o.error->code == SlotErrc::kRepliesDisagree || o.error->code == SlotErrc::kUnreadableReply)
        << static_cast<int>(o.error->code);
  }
}

INSTANTIATE_TEST_SUITE_P(Styles, EachReplyStyle, ::testing::ValuesIn(sim::kReplyStyles),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace pelikor::testing
