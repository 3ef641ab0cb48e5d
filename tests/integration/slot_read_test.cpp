// Reading a slot against the simulator: traffic, pacing, boxes and failures.

#include "flows/slot_flows.h"

#include <thread>

#include "wording/messages.h"
#include "core/str_to_int.h"
#include "flows/connect_flow.h"
#include "tests/support/fake_ui.h"
#include "tests/support/sim_fixture.h"
#include "tests/support/window_connect.h"

namespace pelikor::testing {
namespace {

using namespace std::chrono_literals;

const std::string kOkBox = "message:OK";
// FakeUi logs a box change as "set:", the box's number, a colon and the new text, so a test
// appends the text it expects to this prefix.
const std::string kSetDescription = "set:" + std::to_string(static_cast<int>(Box::kDescription)) + ":";
const std::string kSetData = "set:" + std::to_string(static_cast<int>(Box::kData)) + ":";

// Addresses are plain decimal without padding: Addressed(" R", 48, 6) gives " R48" to " R53".
std::vector<std::string> Addressed(const char* literal, int from, int count) {
  std::vector<std::string> lines;
  for (int a = from; a < from + count; ++a) lines.push_back(literal + std::to_string(a));
  return lines;
}

class ReadingASlot : public ConnectedSimTest<FakeUi> {
 protected:
  // The position goes in as box text because ReadSlot takes it from there, as it does the user's
  // entry.
  TransferResult Read(int position) {
    ui.boxes[Box::kPosition] = std::to_string(position);
    return ReadSlot(link, ui);
  }
  // Changes one slot in a copy of the whole memory and puts the copy back, so what other slots
  // hold stays as it was.
  void SetMessage(int position, std::initializer_list<std::uint8_t> message, std::string_view description = "") {
    auto m = device->MemorySnapshot();
    sim::PutSlot(m, position, description, message);
    device->SetMemory(m);
  }
  // Keyed by the command line without its line end. Commands not in the map are still answered
  // from memory, and each call starts from fresh faults, so earlier replies do not linger.
  void ReplyTo(std::map<std::string, std::string> replies) {
    sim::Faults f;
    f.replies = std::move(replies);
    device->SetFaults(f);
  }
};

TEST_F(ReadingASlot, WorkedExamplePosition9) {
  // The gaps between writes are measured below, so the pacer has to wait for real here.
  pacer.real_time = true;
  SendClock clock;
  link.SetTrace(&clock);
  std::string data_while_ok = "<not shown>";
  std::string description_while_ok;
  // Runs while a message box is up. The final box texts alone could not show that the description
  // is set before "OK" and the data only after it.
  ui.while_box_open = [&](const std::string& e) {
    if (e == kOkBox) {
      data_while_ok = ui.Text(Box::kData);
      description_while_ok = ui.Text(Box::kDescription);
    }
  };
  ui.boxes[Box::kData] = "old";
  ASSERT_EQ(Read(9), TransferResult::kDone);

  const auto lines = device->Received();
  std::vector<std::string> sent;
  for (const auto& l : lines) sent.push_back(l.line);
  // A bank holds eight slots of 32 bytes: position 9 is bank 9 / 8 = 1 with base (9 % 8) * 32 =
  // 32. The description takes 32 to 47, the message starts at 48, and its sixth byte, F7, ends the
  // read.
  EXPECT_EQ(sent, std::vector<std::string>{" I1"} + Addressed(" A", 32, 16) + Addressed(" R", 48, 6));
  ASSERT_EQ(lines.size(), 23u);
  // One write for each command line.
  ASSERT_EQ(clock.sent.size(), lines.size());
  const auto& stamps = clock.sent;
  EXPECT_TRUE(WaitedAtLeast(stamps[0], stamps[1], 20ms));
  // The last pair, k = 16, is the gap between the final character read " A47" and the first byte
  // read " R48".
  for (std::size_t k = 1; k <= 16; ++k) EXPECT_TRUE(WaitedAtLeast(stamps[k], stamps[k + 1], 10ms));
  EXPECT_EQ(device->ReceivedBytes().substr(0, 9), "\x20\x49\x31\x0D\x20\x41\x33\x32\x0D");

  EXPECT_EQ(ui.events, (std::vector<std::string>{kSetDescription + "Popis           ", kOkBox,
                                                  kSetData + "F07E7F0901F7"}));
  EXPECT_EQ(description_while_ok, "Popis           ");
  EXPECT_EQ(data_while_ok, "old");
}

TEST_F(ReadingASlot, AddressesFollowThePosition) {
  struct Row {
    int position;
    std::string bank;
    int base;
  };
  // Both ends of a bank and of the whole range: 63 gives bank 7 and base 7 * 32 = 224, so its
  // message area ends at address 255.
  for (const Row& r : {Row{0, " I0", 0}, Row{7, " I0", 224}, Row{8, " I1", 0}, Row{63, " I7", 224}}) {
    device->ClearRecord();
    SetMessage(r.position, {0xF0, 0xF7});
    ASSERT_EQ(Read(r.position), TransferResult::kDone);
    EXPECT_EQ(device->Lines(),
              std::vector<std::string>{r.bank} + Addressed(" A", r.base, 16) + Addressed(" R", r.base + 16, 2))
        << r.position;
  }
}

TEST_F(ReadingASlot, TwoReadsInARowEachSelectTheirBank) {
  ASSERT_EQ(Read(8), TransferResult::kDone);
  ASSERT_EQ(Read(0), TransferResult::kDone);
  const auto lines = device->Lines();
  ASSERT_GT(lines.size(), 20u);
  EXPECT_EQ(lines.front(), " I1");
  const auto second = std::find(lines.begin() + 1, lines.end(), " I0");
  EXPECT_NE(second, lines.end());
  ASSERT_EQ(Read(0), TransferResult::kDone);
  const auto all = device->Lines();
  // One from each read of position 0: the bank is selected again even when the read before left it
  // selected.
  EXPECT_EQ(std::count(all.begin(), all.end(), " I0"), 2);
}

TEST_F(ReadingASlot, WhereTheMessageEnds) {
  struct Row {
    std::vector<std::uint8_t> stored;
    int reads;  // the data box shows exactly the bytes read
  };
  std::vector<std::uint8_t> no_f7(16, 0x01);
  no_f7[0] = 0xF0;
  std::vector<std::uint8_t> f7_last = no_f7;
  f7_last[15] = 0xF7;
  // An F7 at index 14 saves one read. At index 15 it saves none, as sixteen reads are the limit
  // with or without an F7.
  std::vector<std::uint8_t> f7_fifteenth = no_f7;
  f7_fifteenth[14] = 0xF7;
  const Row rows[] = {
      {{0xF0, 0xF7}, 2},
      {{0xF7, 0x00, 0xF7}, 3},  // an F7 as the first byte does not end it
      {{0xF0, 0x09, 0xFF, 0xF7}, 4},
      {f7_fifteenth, 15},
      {no_f7, 16},
      {f7_last, 16},
  };
  for (const Row& r : rows) {
    auto m = device->MemorySnapshot();
    // Zeroes fill the rest of the message area, so no F7 from an earlier row can end this one.
    for (std::size_t j = 0; j < 16; ++j) m[0][16 + j] = j < r.stored.size() ? r.stored[j] : 0;
    device->SetMemory(m);
    device->ClearRecord();
    ASSERT_EQ(Read(0), TransferResult::kDone);
    // 17 is the bank select plus sixteen character reads.
    EXPECT_EQ(device->Lines().size(), 17u + r.reads);
    std::string expected;
    char buf[4];
    for (int j = 0; j < r.reads; ++j) {
      std::snprintf(buf, sizeof buf, "%02X", r.stored[static_cast<std::size_t>(j)]);
      expected += buf;
    }
    EXPECT_EQ(ui.Text(Box::kData), expected);
  }
}

TEST_F(ReadingASlot, ValueTextsOfByteReplies) {
  struct Row {
    std::string reply;  // the reply to the second byte read
    std::string shown;
  };
  // The value is the three characters from the fourth on, whatever precedes them: "xyz1234" gives
  // "123", shown as 7B. Two hex digits are a minimum, not a cut: 300 shows as 12C and -1 as
  // FFFFFFFF. "$F7" is read as hex and ends the message, so the third byte is never asked for.
  const Row rows[] = {{"B= 009", "F009F7"}, {"B=   7", "F007F7"},        {"B= 042", "F02AF7"},
                      {"B= 255", "F0FFF7"}, {"B= 300", "F012CF7"},       {"B= $F7", "F0F7"},
                      {"B= -01", "F0FFFFFFFFF7"}, {"B= 12", "F00CF7"},   {"xyz1234", "F07BF7"}};
  SetMessage(0, {0xF0, 0x00, 0xF7});
  for (const Row& r : rows) {
    ReplyTo({{" R17", r.reply}});
    ASSERT_EQ(Read(0), TransferResult::kDone) << r.reply;
    EXPECT_EQ(ui.Text(Box::kData), r.shown) << r.reply;
  }
}

TEST_F(ReadingASlot, ReplyThatDoesNotConvertStopsTheReadAtThatByte) {
  SetMessage(0, {0xF0, 0x01, 0x02, 0xF7}, "Nove");
  ui.boxes[Box::kDescription] = "before";
  ui.boxes[Box::kData] = "F0F7";
  // The value texts are "7  " with trailing blanks, an empty one, and "x1G"; none converts.
  for (const std::string& reply : {std::string("B= 7  "), std::string("B="), std::string("B= x1G")}) {
    ReplyTo({{" R18", reply}});
    device->ClearRecord();
    ui.events.clear();
    EXPECT_EQ(Read(0), TransferResult::kUnreadableReply) << reply;
    EXPECT_EQ(device->Lines(), std::vector<std::string>{" I0"} + Addressed(" A", 0, 16) + Addressed(" R", 16, 3));
    EXPECT_EQ(ui.Text(Box::kDescription), "Nove            ");
    // The data box is filled only after the last byte has converted, so the old text stays
    // although F0 and 01 were read.
    EXPECT_EQ(ui.Text(Box::kData), "F0F7");
    // Description set, "OK" shown, then the error report naming the value text.
    ASSERT_EQ(ui.events.size(), 3u);
    // "B=" is shorter than three characters, and substr would throw on a start past the end; the
    // min makes the expected value text empty.
    EXPECT_EQ(ui.events.back(), "error:'" + reply.substr(std::min<std::size_t>(3, reply.size()), 3) +
                                    "' is not a valid integer value");
  }
}

TEST_F(ReadingASlot, OnlyTheFirstCharacterOfACharacterReplyCounts) {
  ReplyTo({{" A0", "Xyz"}, {" A1", "  "}});
  ASSERT_EQ(Read(0), TransferResult::kDone);
  EXPECT_EQ(ui.Text(Box::kDescription), "X  zapnout      ");  // slot 0 holds "GM zapnout"
}

TEST_F(ReadingASlot, NoReplyIsReadForTheBankSelect) {
  // A device that answers the bank-select anyway: its line is what the first
  // character read gets, every later reply shifts by one, and the first byte
  // read gets the last description character, which is no value.
  ReplyTo({{" I0", "junk"}});
  EXPECT_EQ(Read(0), TransferResult::kUnreadableReply);
  EXPECT_EQ(ui.Text(Box::kDescription), "jGM zapnout     ");
}

TEST_F(ReadingASlot, CzechLettersComeBackAsTheirBytes) {
  SetMessage(5, {0xF0, 0xF7}, "\xF8\xE1\x9E");  // řáž in Windows-1250
  ASSERT_EQ(Read(5), TransferResult::kDone);
  // Compared as Windows-1250 bytes, one per letter: three letters and thirteen blanks fill the
  // sixteen places.
  EXPECT_EQ(ui.Text(Box::kDescription), "\xF8\xE1\x9E             ");
}

TEST_F(ReadingASlot, NotConnectedSendsNothingAndChangesNoBox) {
  link.Forget();
  EXPECT_EQ(Read(3), TransferResult::kNotConnected);
  EXPECT_TRUE(NothingBeforeAFence(serial, *device));
  EXPECT_EQ(ui.events, std::vector<std::string>{"message:" + std::string(wording::msg::kNotConnected)});
  EXPECT_EQ(ui.Text(Box::kDescription), "Popis");
  EXPECT_EQ(ui.Text(Box::kData), "F0F7");
}

TEST_F(ReadingASlot, DeviceThatStopsAnsweringDuringTheDescription) {
  sim::Faults f;
  f.silent_after = 5;  // bank-select and four character reads
  device->SetFaults(f);
  EXPECT_EQ(Read(0), TransferResult::kNoAnswer);
  EXPECT_EQ(ui.events, std::vector<std::string>{"message:" + std::string(wording::msg::kNoAnswer)});
  // The sixth line, " A4", is the one left unanswered; nothing is sent after it, not even a retry.
  EXPECT_EQ(device->Lines().size(), 6u);
  // Four characters had arrived, but the box is set only once all sixteen are there.
  EXPECT_EQ(ui.Text(Box::kDescription), "Popis");
}

TEST_F(ReadingASlot, DeviceThatStopsAnsweringDuringTheMessage) {
  sim::Faults f;
  f.silent_after = 18;  // bank-select, 16 character reads, one byte read
  device->SetFaults(f);
  ui.boxes[Box::kData] = "kept";
  EXPECT_EQ(Read(0), TransferResult::kNoAnswer);
  EXPECT_EQ(ui.events.back(), "message:" + std::string(wording::msg::kNoAnswer));
  // " R17" is the nineteenth line and gets no reply. By then the description has been shown, so
  // unlike the data it is already replaced.
  EXPECT_EQ(device->Lines().size(), 19u);
  EXPECT_EQ(ui.Text(Box::kData), "kept");
  EXPECT_EQ(ui.Text(Box::kDescription), "GM zapnout      ");
}

TEST_F(ReadingASlot, PositionTextThatDoesNotConvertSendsNothing) {
  ui.boxes[Box::kPosition] = "1a";
  // A bad position leaves ReadSlot as an exception, while a bad reply from the device comes back
  // as kUnreadableReply.
  EXPECT_THROW((void)ReadSlot(link, ui), ConversionError);
  EXPECT_TRUE(NothingBeforeAFence(serial, *device));
}

}  // namespace
}  // namespace pelikor::testing
