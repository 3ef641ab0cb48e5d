// Writing a slot against the simulator: traffic, pacing, checks and failures.

#include "flows/slot_flows.h"

#include <algorithm>
#include <thread>

#include "core/cp1250.h"
#include "core/str_to_int.h"
#include "flows/connect_flow.h"
#include "flows/window_texts.h"
#include "tests/support/fake_ui.h"
#include "tests/support/sim_fixture.h"
#include "wording/messages.h"
#include "tests/support/window_connect.h"

namespace pelikor::testing {
namespace {

using namespace std::chrono_literals;

// The one event a successful write leaves in the fake UI. Tests compare the whole event list with
// it, so an extra box would fail them too.
const std::string kOkBox = "message:OK";

// Builds one line per character of the field, at consecutive decimal addresses: base 32 and "Po"
// give " P32 P" and " P33 o". It adds no padding, so callers pass all 16 characters.
std::vector<std::string> CharWrites(int base, std::string_view field) {
  std::vector<std::string> lines;
  for (std::size_t k = 0; k < field.size(); ++k)
    lines.push_back(" P" + std::to_string(base + static_cast<int>(k)) + " " + field[k]);
  return lines;
}

// Runs the write flow as the window would: the input goes into the fake UI's boxes, and the result
// is judged by what the simulator received.
class WritingASlot : public ConnectedSimTest<FakeUi> {
 protected:
  TransferResult Write(int position, std::string description, std::string data) {
    ui.boxes[Box::kPosition] = std::to_string(position);
    ui.boxes[Box::kDescription] = std::move(description);
    ui.boxes[Box::kData] = std::move(data);
    // Bank-select, 16 characters, then one line per whole digit pair: "F0F7" gives 1 + 16 + 2 =
    // 19, and "F0F" counts one pair because the division drops the odd digit. The box is read
    // because data has been moved from.
    const std::size_t lines = 1 + 16 + ui.Text(Box::kData).size() / 2;
    const TransferResult r = WriteSlot(link, ui);
    // Nothing answers a write: it has arrived once the simulator has seen every line.
    if (r == TransferResult::kDone) AwaitLines(*device, lines);
    return r;
  }
  // Everything sent has arrived once the simulator has seen count lines.
  std::vector<std::string> Sent(std::size_t count) {
    // The list returned is everything since the last ClearRecord, so a test that writes repeatedly
    // must clear the record before each write.
    AwaitLines(*device, count);
    return device->Lines();
  }
  void ExpectNothingSent() { EXPECT_TRUE(NothingBeforeAFence(serial, *device)); }
};

TEST_F(WritingASlot, WorkedExamplePosition9) {
  // The gaps are measured between real send times here, so the waits have to really pass.
  pacer.real_time = true;
  SendClock clock;
  link.SetTrace(&clock);
  const auto before = device->MemorySnapshot();
  ASSERT_EQ(Write(9, "Popis", "F0F7"), TransferResult::kDone);
  EXPECT_EQ(ui.events, std::vector<std::string>{kOkBox});
  const auto lines = device->Received();
  std::vector<std::string> sent;
  for (const auto& l : lines) sent.push_back(l.line);
  // Position 9 is slot 1 of bank 1: its description starts at address 32 and its message at 48.
  const std::vector<std::string> expected = std::vector<std::string>{" I1"} +
                                            CharWrites(32, "Popis           ") +
                                            std::vector<std::string>{" W48 240", " W49 247"};
  EXPECT_EQ(sent, expected);
  ASSERT_EQ(lines.size(), 19u);
  // One write for each command line.
  ASSERT_EQ(clock.sent.size(), lines.size());
  const auto& stamps = clock.sent;
  EXPECT_TRUE(WaitedAtLeast(stamps[0], stamps[1], 20ms));
  // The last write has no later stamp to measure against, so the loop covers 17 gaps for 19 lines.
  for (std::size_t i = 1; i + 1 < lines.size(); ++i) EXPECT_TRUE(WaitedAtLeast(stamps[i], stamps[i + 1], 100ms));
  const std::string bytes = device->ReceivedBytes();
  // Address 37 holds the first padding blank after "Popis": one space separates, the next is the
  // character itself, and a carriage return ends the command.
  EXPECT_NE(bytes.find("\x20\x50\x33\x37\x20\x20\x0D"), std::string::npos);
  EXPECT_NE(bytes.find("\x20\x57\x34\x38\x20\x32\x34\x30\x0D"), std::string::npos);

  // The message field's tail keeps what the device held.
  const auto after = device->MemorySnapshot();
  EXPECT_EQ(after[1][48], 0xF0);
  EXPECT_EQ(after[1][49], 0xF7);
  for (int a = 50; a < 64; ++a) EXPECT_EQ(after[1][a], before[1][a]) << a;
}

TEST_F(WritingASlot, DescriptionIsPaddedToSixteenCharacterWrites) {
  for (const std::string& d : {std::string(), std::string(15, 'a'), std::string(16, 'b'), std::string("a b"),
                              std::string("\xF8")}) {
    device->ClearRecord();
    ASSERT_EQ(Write(0, d, ""), TransferResult::kDone) << d;
    std::string field = d;
    field.resize(16, ' ');
    EXPECT_EQ(Sent(17), std::vector<std::string>{" I0"} + CharWrites(0, field)) << d;
  }
  // Each pass overwrites the same slot, so the last description, the single byte F8, is what
  // remains.
  EXPECT_EQ(device->MemorySnapshot()[0][0], 0xF8);
}

TEST_F(WritingASlot, DataDigitPairsBecomeByteWrites) {
  // Pairs are read as hexadecimal and sent as decimal: "1234" becomes 18 and 52. A digit without a
  // partner is dropped, and lower case works too.
  const std::pair<std::string, std::vector<std::string>> rows[] = {
      {"", {}},
      {"F", {}},
      {"F0F", {" W16 240"}},
      {"f0f7", {" W16 240", " W17 247"}},
      {"1234", {" W16 18", " W17 52"}},
  };
  for (const auto& [data, writes] : rows) {
    device->ClearRecord();
    ASSERT_EQ(Write(0, "x", data), TransferResult::kDone) << data;
    const auto lines = Sent(17 + writes.size());
    EXPECT_EQ(std::vector<std::string>(lines.begin() + 17, lines.end()), writes) << data;
  }
}

TEST_F(WritingASlot, FullMessageAtTheLastPosition) {
  // Sixteen bytes fill the message field. The AA behind the F7 is still sent, as 170 to address
  // 255, the last of the bank.
  const std::string data = "F07E7F0901020304050607080910F7AA";
  ASSERT_EQ(Write(63, "konec", data), TransferResult::kDone);
  const auto lines = device->Received();
  ASSERT_EQ(lines.size(), 33u);
  EXPECT_EQ(lines[0].line, " I7");
  EXPECT_EQ(lines[1].line, " P224 k");
  EXPECT_EQ(lines[16].line, " P239  ");
  EXPECT_EQ(lines[17].line, " W240 240");
  EXPECT_EQ(lines[32].line, " W255 170");
  // The pacing asked for: 20 ms after the bank-select, 100 ms after each of the 32 writes.
  const std::vector<std::chrono::milliseconds> waits = {20ms};
  EXPECT_EQ(pacer.waits.size(), 33u);
  EXPECT_EQ(std::vector<std::chrono::milliseconds>(pacer.waits.begin(), pacer.waits.begin() + 1), waits);
  EXPECT_EQ(std::count(pacer.waits.begin(), pacer.waits.end(), 100ms), 32);
}

TEST_F(WritingASlot, BadDigitPairSendsNothingAtAll) {
  // The third row has three good pairs before the bad one, so all the data must be converted
  // before the first command goes out.
  const std::pair<std::string, std::string> rows[] = {{"G1F7", "$G1"}, {"F0 F7", "$ F"}, {"F0F7F0zz", "$zz"}};
  const auto before = device->MemorySnapshot();
  for (const auto& [data, pair] : rows) {
    try {
      (void)Write(9, "Nový", data);
      ADD_FAILURE() << data;
    } catch (const ConversionError& e) {
      EXPECT_EQ(e.message(), "'" + pair + "' is not a valid integer value");
    }
  }
  ExpectNothingSent();
  EXPECT_EQ(device->MemorySnapshot(), before);
  EXPECT_TRUE(ui.events.empty());
}

TEST_F(WritingASlot, InputTheDeviceCannotTakeIsRefusedBeforeSending) {
  struct Row {
    std::optional<std::string> description, data;
    std::string_view why;
  };
  // 17 characters and 34 digits (17 bytes) are each one past what a field holds. The explicit
  // length 3 keeps the text from ending at its zero byte.
  const Row rows[] = {
      {std::string(17, 'x'), "F0F7", window::text::kDescriptionTooLong},
      {std::string("a\rb"), "F0F7", window::text::kDescriptionBadChar},
      {std::string("a\0b", 3), "F0F7", window::text::kDescriptionBadChar},
      {std::nullopt, "F0F7", window::text::kDescriptionBadChar},
      {"ok", std::string(34, 'F'), window::text::kDataTooLong},
      {"ok", std::nullopt, window::text::kDataBadChar},
  };
  for (const Row& r : rows) {
    ui.events.clear();
    // The boxes are filled directly because Write takes plain strings and could not pass a
    // nullopt.
    ui.boxes[Box::kDescription] = r.description;
    ui.boxes[Box::kData] = r.data;
    EXPECT_EQ(WriteSlot(link, ui), TransferResult::kRefused);
    EXPECT_EQ(ui.events, std::vector<std::string>{"error:" + std::string(r.why)});
  }
  ExpectNothingSent();
}

TEST_F(WritingASlot, NotConnectedSendsNothing) {
  link.Forget();
  EXPECT_EQ(Write(9, "Popis", "F0F7"), TransferResult::kNotConnected);
  EXPECT_EQ(ui.events, std::vector<std::string>{"message:" + std::string(wording::msg::kNotConnected)});
  ExpectNothingSent();
}

TEST_F(WritingASlot, PortThatFailsMidWriteIsReportedNotOk) {
  sim::Faults f;
  // The five lines are the bank-select and the first four characters.
  f.hangup_after = 5;
  device->SetFaults(f);
  pacer.real_time = true;  // the hang-up comes while the write waits
  const auto t0 = std::chrono::steady_clock::now();
  EXPECT_EQ(Write(9, "Popis", "F0F7"), TransferResult::kSendFailed);
  EXPECT_EQ(ui.events, std::vector<std::string>{"message:" + std::string(window::text::kWriteFailed)});
  // A full write would wait 20 ms + 18 × 100 ms = 1820 ms, so finishing below 1500 ms shows that
  // it stopped early.
  EXPECT_LT(std::chrono::steady_clock::now() - t0, 1500ms);  // it stopped, not ran on to the end
  EXPECT_EQ(device->Lines().size(), 5u);
  EXPECT_TRUE(serial.HasFailed());
}

TEST_F(WritingASlot, CzechDescriptionTravelsAsItsBytes) {
  ASSERT_EQ(Write(12, Utf8ToCp1250("Žluťoučký").value(), "F0437F00F7"), TransferResult::kDone);
  // Held as Windows-1250 bytes in the simulator, one byte per character.
  const auto m = device->MemorySnapshot();
  EXPECT_EQ(m[1][128], 0x8E);  // Ž
  // Position 12 is slot 4 of bank 1, base 128. Its message starts 16 further on, and the F7 is its
  // fifth byte, at 148.
  EXPECT_EQ(m[1][128 + 16], 0xF0);
  EXPECT_EQ(m[1][128 + 20], 0xF7);
}

}  // namespace
}  // namespace pelikor::testing
