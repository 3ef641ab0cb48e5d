// Diff-only writes against the simulator: exactly which commands go out.

#include "slots/slot_transfer.h"

#include "core/cp1250.h"
#include "tests/support/sim_fixture.h"

namespace pelikor::testing {
namespace {

using Lines = std::vector<std::string>;

const SlotAddress kSlot9{1, 1};  // "Popis", F0 7E 7F 09 01 F7 in the example memory

// The commands of reading slot 9: bank-select, 16 character reads, byte reads to the F7.
Lines ReadOf9(int message_bytes = 6) {
  Lines l{" I1"};
  for (int a = 32; a < 48; ++a) l.push_back(" A" + std::to_string(a));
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
  EXPECT_EQ(device->Lines(), ReadOf9());
}

TEST_F(DiffOnlyWrite, BytesPastTheReadsReachCountAsDiffering) {
  // The read stops at the F7 of byte 5; the new message goes on past it.
  SlotImage wanted = Current();
  wanted.message = {0xF0, 0x7E, 0x7F, 0x09, 0x01, 0x02, 0x03, 0xF7};
  const auto r = Write(wanted);
  ASSERT_TRUE(r.ok());
  EXPECT_EQ(device->Lines(), (ReadOf9() + Lines{" I1", " W53 2", " W54 3", " W55 247"} + ReadOf9(8)));
}

TEST_F(DiffOnlyWrite, KeepingTheDescriptionWritesOnlyTheMessage) {
  SlotImage wanted{"ignored", {0xF0, 0x7E, 0x7F, 0x09, 0x02, 0xF7}};
  const auto r = Write(wanted, {true, true, true});
  ASSERT_TRUE(r.ok());
  EXPECT_EQ(device->Lines(), (ReadOf9() + Lines{" I1", " W52 2"} + ReadOf9()));
  // Without diff-only: the description as read goes back whole.
  device->ClearRecord();
  ASSERT_TRUE(Write(wanted, {false, false, true}).ok());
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
  silent_in_read_back.silent_after = 23 + 1 + 5;  // the read, the bank-select and the 5 writes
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
      {{}, true, SlotErrc::kSendFailed, false, 2},
  };
  for (const auto& c : cases) {
    device->SetMemory(sim::ExampleMemory());
    device->SetFaults(c.faults);
    device->ClearRecord();
    pacer.at = c.hang_up ? static_cast<int>(pacer.waits.size()) + 17 + 1 + 2 : -1;
    pacer.lines = 23 + 1 + 2;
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

}  // namespace
}  // namespace pelikor::testing
