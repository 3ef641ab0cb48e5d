// The companion's commands in-process against the simulator, without
// sleeping through the pacing: what it says, what it sends, what it leaves.

#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>
#include <stop_token>

#include "backup/json_backup.h"
#include "backup/undo_file.h"
#include "cli/companion.h"
#include "cli/plan_error_text.h"
#include "core/cp1250.h"
#include "sim/device_model.h"
#include "slots/slot_text_codec.h"
#include "wording/messages.h"
#include "tests/support/sim_fixture.h"
#include "tests/support/lost_device_cases.h"
#include "tests/support/scoped_env.h"
#include "tests/support/styled_slots.h"
#include "tests/support/test_folder.h"

namespace pelikor::testing {
namespace {

namespace fs = std::filesystem;
using cli::CommandKind;
using cli::Exit;

// Reads in binary mode, so .syx bytes come back unchanged. A file that can't be opened gives an
// empty string and no error, so a test that needs to know whether a file is there asks fs::exists
// as well.
std::string Slurp(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Slots hold one byte per character while the literals here are UTF-8, so the text has to be
// converted before it is compared or placed in memory: "Nový" is 5 bytes in UTF-8 but 4 in
// Windows-1250, and unconverted it would shift the rest of the 16-character description.
std::string Cp(const char* utf8) { return Utf8ToCp1250(utf8).value(); }

// The 32 bytes of a slot in the simulator's memory.
std::vector<std::uint8_t> SlotBytes(const sim::Memory& m, int position) {
  // Positions count through banks of 8 slots with 32 bytes each. Position 10 gives bank 10 / 8 = 1
  // and base 10 % 8 * 32 = 64, so the result is bytes 64 to 95 of that bank.
  const auto p = static_cast<std::size_t>(position);
  const auto& bank = m.at(p / 8);
  const std::size_t base = p % 8 * 32;
  return {bank.begin() + static_cast<std::ptrdiff_t>(base), bank.begin() + static_cast<std::ptrdiff_t>(base + 32)};
}

// The command lines the device received that write a cell.
std::vector<std::string> Writes(const std::vector<std::string>& lines) {
  std::vector<std::string> writes;
  // rfind with position 0 can match only at the start, so this is a prefix test. The leading space
  // belongs to the command: " R48", " A64", " I1" and the closing "E" don't pass. Order is kept.
  std::copy_if(lines.begin(), lines.end(), std::back_inserter(writes),
               [](const std::string& l) { return l.rfind(" W", 0) == 0 || l.rfind(" P", 0) == 0; });
  return writes;
}

// Does something once this many pacing waits have passed: a signal or a
// hang-up arriving in the middle of a slot.
struct HookedPacer : TestPacer {
  // -1 disarms the hook, because the count of waits is never negative. A test that arms it later
  // in its body must first clear waits, since the count runs on across runs.
  int at = -1;
  std::function<void()> hook;
  // The base class goes first so that the present wait is already in the count when it is
  // compared. The test for equality, not for "at least", makes the hook fire at one wait and not
  // at every wait after it.
  void Wait(std::chrono::milliseconds d) override {
    TestPacer::Wait(d);
    if (static_cast<int>(waits.size()) == at) hook();
  }
};

// Each test gets its own simulated device, temporary folder and recording console. Tests drive a
// command through Run and then judge it by four things: the exit code, the text on the console,
// the lines the device received and a snapshot of its memory. Most of them reset console by
// assignment between runs, because its text otherwise accumulates.
class Companion : public ::testing::Test {
 protected:
  void SetUp() override {
    device = StartSim();
    ASSERT_TRUE(device);
    // The default hook acts as a stop request from the user; it stays dormant until a test sets
    // pacer.at. The lambda goes through this, so after stop is replaced it acts on the new source.
    pacer.hook = [this] { stop.request_stop(); };
    dir = FreshTestFolder("pelikor-companion");
  }
  void TearDown() override { fs::remove_all(dir); }

  // Checks the request, connects and carries it out, as main does.
  Exit Run(cli::Request r) {
    // The request is taken by value and its port overwritten, so a test can't reach another port
    // through Run; those that need one call cli::ConnectTo themselves. The order below is what the
    // "refused before the port is touched" tests rest on: planning and the target check both come
    // before ConnectTo, which is the first step to send a line.
    r.port = device->Path();
    const auto plan = cli::MakePlan(r);
    if (!plan) {
      console.Err(cli::PlanErrorText(plan.error()));
      return Exit::kUsage;
    }
    // An unwritable backup target has to be refused here: plan errors all end in kUsage above,
    // while those tests expect kNotSaved with no line sent.
    if (const auto refused = cli::CheckTarget(*plan, console)) return *refused;
    const auto greeting = cli::ConnectTo(link, r.port, console);
    if (!greeting) return greeting.error();
    // The token is taken anew for each run. A stop source that has been asked to stop stays that
    // way, so a test that goes on after a stop has to assign a fresh one, or its next run would
    // begin already stopped.
    return cli::Carry(*plan, link, *greeting, console, stop.get_token());
  }
  // Empty strings stand for arguments that were not given. Without slots, a restore or compare
  // goes by what the file holds.
  static cli::Request Command(CommandKind kind, std::string file = {}, std::string slots = {}) {
    cli::Request r;
    r.command = kind;
    r.file = std::move(file);
    r.slots = std::move(slots);
    return r;
  }
  // Nothing is checked here, so a test can hand over a position, description or data that is
  // invalid and see Run refuse it.
  static cli::Request Write(std::string position, std::string description, std::string data) {
    cli::Request r = Command(CommandKind::kWrite);
    r.position = std::move(position);
    r.description = std::move(description);
    r.data = std::move(data);
    return r;
  }
  // After the probe, so that counts of commands start at the work.
  void Faults(const sim::Faults& f) { device->SetFaults(f); }
  // Takes the inside of the slots array and wraps it. The name is the same on each call, so a
  // second call in one test replaces the first file. The stream is a temporary, closed at the end
  // of its statement, so the content is on disk before the path is returned.
  std::string Json(const std::string& slots) {
    const auto file = dir / "r.json";
    std::ofstream(file) << "{\"slots\": [" << slots << "]}";
    return file;
  }
  // Looks in the error text only, and for a part of it. Standard output is compared whole or
  // checked for being empty, so that a success message can't slip out alongside a failure.
  bool Said(const std::string& text) const { return console.err.find(text) != std::string::npos; }

  std::unique_ptr<sim::SimulatedDevice> device;
  HookedPacer pacer;
  // The link keeps a pointer to pacer, so pacer must stay declared before it: members are built in
  // order of declaration and destroyed in reverse, which keeps the pacer alive for as long as the
  // link.
  DeviceLink link{{}, &pacer};
  cli::RecordingConsole console;
  std::stop_source stop;
  fs::path dir;
};

// The commands' main paths, with the device answering in each reply style.
using CompanionInStyle = InReplyStyle<Companion>;

// The same four slots are saved in both formats. JSON can carry any slot, so all four come back
// equal, while .syx holds whole messages only.
TEST_P(CompanionInStyle, BackupsHoldWhatTheSlotsHold) {
  const auto json = dir / "b.json";
  ASSERT_EQ(Run(Command(CommandKind::kBackup, json, "2,5,6,9")), Exit::kDone) << console.err;
  EXPECT_EQ(console.out, "Záloha uložena do " + json.string() + ": 4 sloty.\n");
  const auto backup = backup::DecodeJson(Slurp(json));
  ASSERT_TRUE(backup.ok());
  EXPECT_EQ(backup->entries, StyledSlots());

  const auto syx = dir / "b.syx";
  console = {};
  ASSERT_EQ(Run(Command(CommandKind::kBackup, syx, "2,5,6,9")), Exit::kDone) << console.err;
  // Four slots were chosen but three messages are counted: slot 6 holds 16 bytes with no F7 at the
  // end, so it is left out and named among the errors. The run still ends in kDone.
  EXPECT_EQ(console.out, "Záloha uložena do " + syx.string() + ": 3 zprávy.\n");
  EXPECT_TRUE(Said("Slot 6: zpráva F00102030405060708090A0B0C0D0E0F není úplná")) << console.err;
  EXPECT_EQ(Slurp(syx), StyledSyx());
}

TEST_P(CompanionInStyle, RestoresLeaveWhatTheFileHolds) {
  // Starting from the example memory makes the counts below meaningful: slot 2 already matches and
  // needs no write, the other three do, hence "3 written, 1 unchanged".
  device->SetMemory(sim::ExampleMemory());  // slot 2 as the file has it, the others not
  const auto json = dir / "r.json";
  std::ofstream(json) << backup::EncodeJson(StyledSlots(), "Pelikor").value();
  ASSERT_EQ(Run(Command(CommandKind::kRestore, json)), Exit::kDone) << console.err;
  EXPECT_EQ(console.out, "Obnoveno: 4 sloty (zapsáno 3, beze změny 1).\n");
  auto expected = WithSlots(sim::ExampleMemory(), StyledSlots());
  EXPECT_EQ(device->MemorySnapshot(), expected);

  // A .syx: only the messages, into the slots from 5 on.
  const auto syx = dir / "r.syx";
  // Two messages back to back, 3 and 6 bytes long. They have to be split at each F0 … F7 and
  // handed out in order, the first to slot 5 and the second to slot 6.
  std::ofstream(syx, std::ios::binary) << std::string("\xF0\x01\xF7\xF0\x7E\x7F\x06\x01\xF7", 9);
  console = {};
  ASSERT_EQ(Run(Command(CommandKind::kRestore, syx, "5-6")), Exit::kDone) << console.err;
  EXPECT_EQ(console.out, "Obnoveno: 2 sloty (zapsáno 2, beze změny 0).\n");
  // A message starts 16 bytes into its slot, behind the description. Only the message's own bytes
  // are replaced in the expectation, since a .syx has no descriptions and a write leaves whatever
  // lies behind the F7.
  std::copy_n("\xF0\x01\xF7", 3, SlotAt(expected, 5) + 16);
  std::copy_n("\xF0\x7E\x7F\x06\x01\xF7", 6, SlotAt(expected, 6) + 16);
  EXPECT_EQ(device->MemorySnapshot(), expected);
  EXPECT_EQ(device->Lines().back(), "E");
}

TEST_P(CompanionInStyle, WriteAndReadShowTheSlot) {
  // The order of the two entries matters. The second spells the same message without spaces, so it
  // must compare equal to what the first has just written and send nothing.
  const std::pair<cli::Request, std::string> writes[] = {
      {Write("9", "R: 240<48>", "F0 00 64 F7"), "Slot 9 zapsán a ověřen.\n"},
      {Write("9", "R: 240<48>", "F00064F7"), "Slot 9 už obsahuje totéž; nic se nezapisovalo.\n"},
  };
  for (const auto& [request, said] : writes) {
    console = {};
    EXPECT_EQ(Run(request), Exit::kDone) << console.err;
    EXPECT_EQ(console.out, said);
  }
  // The last column depends on the maker's ID. In F0 00 64 F7 the 00 opens a three-byte ID that
  // the F7 cuts short, hence "incomplete"; F0 00 09 0A has all three bytes but no known name; slot
  // 6, which lacks an F7, gets an empty column. Slot 6's description also has the form of a byte
  // reply like "B= 300", so slot content must not be mistaken for the reply around it.
  const std::pair<std::string, std::string> reads[] = {
      {"9", "9\tR: 240<48>      \tF00064F7\tneúplné ID výrobce\n"},
      {"2", "2\tŽluťoučký kůň   \tF04110421240007F0041F7\tRoland\n"},
      {"5", "5\t048240 R:  9<48>\tF000090A63647FF7\tvýrobce 00 09 0A (neznámý)\n"},
      {"6", "6\tB= 009          \tF00102030405060708090A0B0C0D0E0F\t\n"},
  };
  for (const auto& [position, line] : reads) {
    console = {};
    cli::Request read = Command(CommandKind::kRead);
    read.position = position;
    EXPECT_EQ(Run(read), Exit::kDone) << console.err;
    EXPECT_EQ(console.out, line);
  }
  auto expected = WithSlots(sim::ExampleMemory(), StyledSlots());
  // The count of 20 is 16 description bytes plus 4 message bytes. It is given outright because the
  // message contains a 00, at which anything that measures the literal as a C string would stop.
  std::copy_n("R: 240<48>      \xF0\x00\x64\xF7", 20, SlotAt(expected, 9));
  EXPECT_EQ(device->MemorySnapshot(), expected);
}

TEST_P(CompanionInStyle, AStrayByteBeforeEveryReplyFailsTheBackup) {
  // The character read gets the stray X, the byte read the 4th to 6th
  // characters of "X" and the reply: " 07", "  7" or "007" of slot 0's G (071).
  sim::Faults f;
  f.garbage = "X";
  InStyle(f);
  const auto file = dir / "b.json";
  EXPECT_EQ(Run(Command(CommandKind::kBackup, file, "0-3")), Exit::kDevice);
  // One expected text serves for every reply style: " 07", "  7" and "007" all read as 7, shown as
  // 07, and the stray X is shown as its code, 58. The character read and the byte read of one
  // address disagree, and that is how the shift is noticed.
  EXPECT_TRUE(Said("Čtení slotu 0 se nezdařilo na adrese 0: čtení znaku dalo bajt 58, čtení bajtu 07; odpovědi "
                   "zařízení jsou posunuté, nejspíš o bajt navíc před každou z nich.\n"))
      << console.err;
  EXPECT_FALSE(fs::exists(file));
  EXPECT_TRUE(console.out.empty());
  // Longer stray runs: the value characters do not convert, or the cross-check catches them.
  for (const char* garbage : {"12", "<0>", "B= 1"}) {
    console = {};
    f.garbage = garbage;
    InStyle(f);
    EXPECT_EQ(Run(Command(CommandKind::kBackup, file, "0-3")), Exit::kDevice) << garbage;
    EXPECT_TRUE(Said("Čtení slotu 0 se nezdařilo na adrese 0: ")) << console.err;
    EXPECT_TRUE(Said("nemůže být správná.") || Said("odpovědi zařízení jsou posunuté")) << console.err;
    EXPECT_FALSE(fs::exists(file)) << garbage;
  }
}

// Descriptions no Windows-1250 text can hold: a NUL, control bytes, the
// bytes Windows-1250 leaves undefined. Messages of 16 bytes, so that a read
// reaches every byte of the slot.
TEST_P(CompanionInStyle, ABackupOfOddDescriptionsRestoresByteForByte) {
  // F0, fourteen data bytes and F7 make exactly 16, the most a slot holds.
  const std::vector<std::uint8_t> message{0xF0, 0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07,
                                          0x08, 0x09, 0x0A, 0x0B, 0x0C, 0x0D, 0x0E, 0xF7};
  // Each description fills its 16 characters exactly, so that padding can't alter it. The first is
  // given its length because a string built from the literal alone would end at the NUL after
  // "Nul". The second has 5 control bytes, 4 characters of text and 7 dots.
  const std::vector<backup::BackupEntry> odd{
      {0, {std::string("Nul\0za NUL      ", 16), message}},
      {1, {"\x01\x07\x1B\x7F\x1F ovl" + std::string(7, '.'), message}},
      {2, {"\x81\x83\x88\x90\x98 nedef.    ", message}},
      {3, {Cp("Žluťoučký kůň   "), message}},
  };
  device->SetMemory(WithSlots(sim::ExampleMemory(), odd));
  const auto json = dir / "odd.json";
  ASSERT_EQ(Run(Command(CommandKind::kBackup, json, "0-3")), Exit::kDone) << console.err;
  const auto backup = backup::DecodeJson(Slurp(json));
  ASSERT_TRUE(backup.ok());
  ASSERT_EQ(backup->entries.size(), odd.size());
  // Hex makes a failure readable, as these descriptions contain unprintable bytes. Passing each
  // char into a std::uint8_t keeps 0x81 as 81 even where char is signed.
  const auto hex = [](const std::string& s) {
    return FormatMessageHex(std::vector<std::uint8_t>(s.begin(), s.end()), HexSpacing::kBetweenBytes);
  };
  for (std::size_t i = 0; i < odd.size(); ++i)
    EXPECT_EQ(hex(backup->entries[i].image.description), hex(odd[i].image.description)) << i;
  EXPECT_EQ(backup->entries, odd);

  // Restoring onto zeroed memory means that what ends up there came from the file, not from what
  // the slots held before the backup.
  const sim::Memory cleared{};
  device->SetMemory(cleared);
  console = {};
  device->ClearRecord();
  ASSERT_EQ(Run(Command(CommandKind::kRestore, json)), Exit::kDone) << console.err;
  EXPECT_EQ(device->MemorySnapshot(), WithSlots(cleared, odd));
  // A control byte goes as a byte write: as a character it could end the line.
  const auto lines = device->Lines();
  // Slot 1 starts at address 32 and its description begins with 01 07, so the two byte writes go
  // to 32 and 33 with the values in decimal.
  EXPECT_NE(std::find(lines.begin(), lines.end(), " W32 1"), lines.end());
  EXPECT_NE(std::find(lines.begin(), lines.end(), " W33 7"), lines.end());
}

// compare: a line for each field that differs, both values, and an exit of
// its own; the device's failure is 1, a bad file 2.
TEST_P(CompanionInStyle, CompareSaysWhichFieldsOfWhichSlotsDiffer) {
  using Entries = std::vector<backup::BackupEntry>;
  // Starts from what the device holds and applies a single edit, so the edit is the only possible
  // difference. The indexes are places in the list and not slot numbers: e[0] is slot 2, e[1] slot
  // 5, e[3] slot 9.
  const auto with = [](std::function<void(Entries&)> change) {
    Entries e = StyledSlots();
    change(e);
    return e;
  };
  const auto json = (dir / "c.json").string();
  const auto syx = (dir / "c.syx").string();
  const struct {
    const char* what;
    Entries file;  // into c.json; empty: StyledSyx() with the byte at syx_changed plus one, into c.syx
    int syx_changed;
    std::string slots;
    Exit exit;
    std::string out;  // {} is the file
  } cases[] = {
      {"the same", StyledSlots(), -1, "", Exit::kDone, "Zařízení drží, co soubor {}: 4 sloty beze rozdílu.\n"},
      {"one character of a description", with([](Entries& e) { e[1].image.description[0] = 'X'; }), -1, "",
       Exit::kDiffers,
       "Slot 5, popis: v zařízení „048240 R:  9<48>“, v souboru „X48240 R:  9<48>“\n"
       "Od souboru {} se liší 1 slot z 4.\n"},
      {"one byte of a message", with([](Entries& e) { e[0].image.message[3] = 0x43; }), -1, "", Exit::kDiffers,
       "Slot 2, zpráva: v zařízení F0 41 10 42 12 40 00 7F 00 41 F7, v souboru F0 41 10 43 12 40 00 7F 00 41 F7\n"
       "Od souboru {} se liší 1 slot z 4.\n"},
      {"both fields, a control character shown escaped, of the slots listed",
       with([](Entries& e) { e[3].image = {"\x1B" + std::string(15, ' '), {0xF0, 0x01, 0xF7}}; }), -1, "6,9",
       Exit::kDiffers,
       "Slot 9, popis: v zařízení „9               “, v souboru „\\x1B               “\n"
       "Slot 9, zpráva: v zařízení F0 F7, v souboru F0 01 F7\n"
       "Od souboru {} se liší 1 slot z 2.\n"},
      {"a .syx, the messages only", {}, -1, "2,5,9", Exit::kDone,
       "Zařízení drží, co soubor {}: 3 sloty beze rozdílu.\n"},
      {"a .syx, one byte", {}, 13, "2,5,9", Exit::kDiffers,
       "Slot 5, zpráva: v zařízení F0 00 09 0A 63 64 7F F7, v souboru F0 00 0A 0A 63 64 7F F7\n"
       "Od souboru {} se liší 1 slot z 3.\n"},
  };
  // The cases share one device and rely on compare leaving it untouched: a write in one case would
  // change the expected text of those after it. The memory check after the loop confirms this for
  // all of them together.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::string file = json;
    if (c.file.empty()) {
      file = syx;
      std::string bytes = StyledSyx();
      // The index counts through the joined messages. Slot 2's message takes bytes 0 to 10 and
      // slot 5's begins at 11 with F0 00 09, so byte 13 is that 09, which becomes 0A.
      if (c.syx_changed >= 0) ++bytes[static_cast<std::size_t>(c.syx_changed)];
      std::ofstream(syx, std::ios::binary) << bytes;
    } else {
      std::ofstream(json) << backup::EncodeJson(c.file, "Pelikor").value();
    }
    console = {};
    device->ClearRecord();
    EXPECT_EQ(Run(Command(CommandKind::kCompare, file, c.slots)), c.exit) << console.err;
    std::string out = c.out;
    // Each case's text holds one {}, which is replaced by the path. An expected text without it
    // would make find return npos, and replace would then throw.
    out.replace(out.find("{}"), 2, file);
    EXPECT_EQ(console.out, out);
    // Differences are the command's result and so go to standard output, even when the exit code
    // is kDiffers; the error text is kept for failures.
    EXPECT_EQ(console.err, "");
    EXPECT_TRUE(Writes(device->Lines()).empty());
    EXPECT_EQ(device->Lines().back(), "E");
  }
  EXPECT_EQ(device->MemorySnapshot(), WithSlots(sim::ExampleMemory(), StyledSlots()));

  // A stop while reading: after the slot begun, and no verdict.
  std::ofstream(json) << backup::EncodeJson(StyledSlots(), "Pelikor").value();
  console = {};
  // The runs above have left their waits in the list. Without clearing it the count would already
  // be past 3 and the hook would not fire.
  pacer.waits.clear();
  pacer.at = 3;  // during the first slot's character reads
  EXPECT_EQ(Run(Command(CommandKind::kCompare, json, "2,5")), Exit::kStopped);
  EXPECT_EQ(console.err, "Přerušeno: přečteno 1 slot z 2.\n");
  EXPECT_EQ(console.out, "");
  EXPECT_EQ(device->Lines().back(), "E");
  // Disarms the hook and renews the stop source, so that the failures below come from the device
  // and not from a leftover stop.
  pacer.at = -1;
  stop = {};

  // A device that fails on the way, a port that does not open: 1, and no verdict.
  for (const auto& lost : LostDeviceCases()) {
    SCOPED_TRACE(lost.why);
    console = {};
    InStyle(lost.faults);
    EXPECT_EQ(Run(Command(CommandKind::kCompare, json, "2,5")), Exit::kDevice);
    EXPECT_TRUE(Said(lost.why)) << console.err;
    EXPECT_EQ(console.out, "");
  }
  // Run asks the device for its path and so can't be used once the device is gone. The plan is
  // made by hand instead: it must still succeed, since the file is good, which leaves the port as
  // the only thing that fails.
  device.reset();
  console = {};
  cli::Request dead = Command(CommandKind::kCompare, json);
  dead.port = (dir / "no-such-port").string();
  const auto plan = cli::MakePlan(dead);
  ASSERT_TRUE(plan.ok()) << cli::PlanErrorText(plan.error());
  EXPECT_FALSE(cli::ConnectTo(link, dead.port, console).ok());
  EXPECT_TRUE(Said("Zadán špatný port nebo zařízení není připojeno.")) << console.err;
}

// What compare refuses before the port is touched (2).
TEST_F(Companion, CompareRefusesABadFileBeforeTouchingTheDevice) {
  // F0 alone is too short to fill the slot and has no F7, so a read would run on past it. A file
  // that the restore would refuse is refused for comparing as well.
  const auto bad = dir / "bad.json";
  std::ofstream(bad) << R"({"slots": [{"position": 1, "description": "a", "message": "F0"}]})";
  const auto good = Json(R"({"position": 1, "description": "a", "message": "F0F7"})");
  // The last case has a good file, but slot 2 was asked for and the file has only slot 1. A slot
  // named in the selection must be in the file; comparing only the rest would give a misleading
  // "no difference".
  const struct {
    std::string file, slots, said;
  } cases[] = {
      {bad.string(), "", "slot 1: zpráva F0 má méně než 16 bajtů"},
      {(dir / "none.json").string(), "", "none.json"},
      {(dir / "c.txt").string(), "", "c.txt"},
      {good, "1-2", "V souboru " + good + " chybí vybrané sloty: 2; nic se neporovnávalo."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    console = {};
    device->ClearRecord();
    EXPECT_EQ(Run(Command(CommandKind::kCompare, c.file, c.slots)), Exit::kUsage);
    EXPECT_TRUE(Said(c.said)) << console.err;
    EXPECT_TRUE(device->Lines().empty());
  }
}

TEST_F(Companion, ASyxBackupOfSlotsWithNoWholeMessageIsNoBackup) {
  sim::Memory blank;
  // With every byte FF there is neither an F0 nor an F7 to be found, so both slots read as 16
  // bytes of FF, shown as 32 letters F.
  for (auto& bank : blank) bank.fill(0xFF);
  device->SetMemory(blank);
  const auto file = dir / "b.syx";
  // Unlike a backup that merely leaves some slots out, one with nothing to save fails and creates
  // no file, so an empty .syx can't pass for a backup.
  EXPECT_EQ(Run(Command(CommandKind::kBackup, file, "0-1")), Exit::kDevice);
  const std::string ff(32, 'F');
  EXPECT_EQ(console.err, "Slot 0: zpráva " + ff + " není úplná zpráva F0 … F7, do .syx se nezapíše.\n"
                         "Slot 1: zpráva " + ff + " není úplná zpráva F0 … F7, do .syx se nezapíše.\n"
                         "Žádný ze slotů nemá úplnou zprávu F0 … F7; soubor " + file.string() + " by byl prázdný.\n"
                         "Záloha se do " + file.string() + " neuložila.\n");
  EXPECT_TRUE(console.out.empty());
  EXPECT_FALSE(fs::exists(file));
  // One whole message among them is a backup, and the others are named.
  auto one = blank;
  sim::PutSlot(one, 1, "", {0xF0, 0x01, 0xF7});
  device->SetMemory(one);
  console = {};
  EXPECT_EQ(Run(Command(CommandKind::kBackup, file, "0-1")), Exit::kDone) << console.err;
  EXPECT_EQ(console.err, "Slot 0: zpráva " + ff + " není úplná zpráva F0 … F7, do .syx se nezapíše.\n");
  EXPECT_EQ(Slurp(file), std::string("\xF0\x01\xF7"));
}

// Runs each TEST_P of CompanionInStyle once for every reply style the simulator knows, with the
// style's name in the test's name. The TEST_F tests use the simulator's default style.
INSTANTIATE_TEST_SUITE_P(Replies, CompanionInStyle, ::testing::ValuesIn(sim::kReplyStyles), StyleName);

TEST_F(Companion, ReadsAndWritesASlot) {
  cli::Request read = Command(CommandKind::kRead);
  read.position = "2";
  EXPECT_EQ(Run(read), Exit::kDone);
  EXPECT_EQ(console.out, "2\tŽluťoučký kůň   \tF04110421240007F0041F7\tRoland\n");
  const std::pair<cli::Request, std::string> writes[] = {
      {Write("9", "Nový", "F0 01 F7"), "Slot 9 zapsán a ověřen.\n"},
      {Write("9", "Nový", "f001f7"), "Slot 9 už obsahuje totéž; nic se nezapisovalo.\n"},
  };
  for (const auto& [request, said] : writes) {
    // Only standard output is cleared here, so any error text from the earlier steps still shows
    // up if one of these runs fails.
    console.out.clear();
    EXPECT_EQ(Run(request), Exit::kDone) << console.err;
    EXPECT_EQ(console.out, said);
  }
  auto expected = sim::ExampleMemory();
  sim::PutSlot(expected, 9, Cp("Nový"), {0xF0, 0x01, 0xF7, 0x09, 0x01, 0xF7});  // a write leaves the bytes after F7
  EXPECT_EQ(SlotBytes(device->MemorySnapshot(), 9), SlotBytes(expected, 9));
  EXPECT_EQ(device->Lines().back(), "E");
}

TEST_F(Companion, PositionsArePlainDecimal) {
  // Leading zeros are decimal as in --slots; nothing else is a position.
  ASSERT_EQ(Run(Write("010", "x", "F0F7")), Exit::kDone) << console.err;
  EXPECT_EQ(console.out, "Slot 10 zapsán a ověřen.\n");
  EXPECT_EQ(device->Lines().at(1), " I1");  // after the probe: slot 10 is slot 2 of bank 1
  EXPECT_EQ(device->Lines().at(2), " A64");
  // The list covers what lenient number parsing would let through: a hex prefix, a sign, blanks on
  // either side, an exponent and a digit outside ASCII. 64 is the first number past the last slot,
  // 63.
  for (const char* bad : {"0x10", "+1", " 1", "1 ", "64", "-1", "", "1e1", "٣"}) {
    device->ClearRecord();
    cli::Request r = Command(CommandKind::kRead);
    r.position = bad;
    EXPECT_EQ(Run(r), Exit::kUsage) << bad;
    EXPECT_TRUE(device->Lines().empty()) << bad;
  }
  // The console is not reset inside the loop, so the message for the first bad position is still
  // there to be checked.
  EXPECT_TRUE(Said("Pozice musí být desítkové číslo od 0 do 63: 0x10"));
}

TEST_F(Companion, RepliesThatCannotBeRightStopTheRun) {
  // The line is matched as the device receives it, and the address in it belongs to the position:
  // slot 1 starts at 32, so its message starts at 48; slot 0's starts at 16. The replies fail in
  // different ways: 300 doesn't fit in a byte, "1?3" is not a number, "B= 24" has one value
  // character too few, and an empty reply counts as silence.
  const struct {
    std::string line, reply, position, said;
  } cases[] = {
      {" R48", "B= 300", "1", "Čtení slotu 1 se nezdařilo na adrese 48: odpověď \"B= 300\" nemůže být správná."},
      {" R49", "B= 1?3", "1", "Čtení slotu 1 se nezdařilo na adrese 49: odpověď \"B= 1?3\" nemůže být správná."},
      {" R16", "B= 24", "0", "adrese 16: odpověď \"B= 24\" nemůže"},
      {" R16", "\x01\x02", "0", "odpověď \"\\x01\\x02\" nemůže"},
      {" A3", "", "0", "Čtení slotu 0 se nezdařilo na adrese 3: Zařízení neodpovídá."},
  };
  for (const auto& c : cases) {
    console = {};
    sim::Faults f;
    f.replies[c.line] = c.reply;
    Faults(f);
    cli::Request r = Command(CommandKind::kRead);
    r.position = c.position;
    EXPECT_EQ(Run(r), Exit::kDevice) << c.line;
    EXPECT_TRUE(Said(c.said)) << console.err;
    EXPECT_TRUE(console.out.empty()) << c.line;
    // Nor does it go into a backup.
    const auto file = dir / "b.json";
    console = {};
    EXPECT_EQ(Run(Command(CommandKind::kBackup, file, c.position)), Exit::kDevice);
    EXPECT_FALSE(fs::exists(file));
  }
}

TEST_F(Companion, ASilentDeviceAndALostPortAreToldApart) {
  const std::vector<LostDeviceCase> cases = LostDeviceCases();
  const auto file = dir / "b.json";
  for (const auto& c : cases) {
    console = {};
    Faults(c.faults);
    EXPECT_EQ(Run(Command(CommandKind::kBackup, file)), Exit::kDevice) << c.why;
    // Each case lists the addresses at which the failure may surface, because the moment the loss
    // is noticed is not fixed to one read. Any of them will do, but the reason given must be the
    // right one.
    EXPECT_TRUE(std::any_of(c.addresses.begin(), c.addresses.end(), [&](int a) {
      return Said("Čtení slotu 1 se nezdařilo na adrese " + std::to_string(a) + ": " + c.why + "\n");
    })) << console.err;
    EXPECT_TRUE(Said("Záloha se do " + file.string() + " neuložila.\n")) << console.err;
    EXPECT_FALSE(fs::exists(file));
    EXPECT_TRUE(console.out.empty());
  }
}

TEST_F(Companion, ADeviceThatStopsListeningAfterTheProbeFailsTheRestore) {
  sim::Faults f;
  f.silent_after = 1;  // the probe
  Faults(f);
  const auto file = Json(R"({"position": 0, "description": "a", "message": "F0F7"},
                            {"position": 1, "description": "b", "message": "F0F7"})");
  EXPECT_EQ(Run(Command(CommandKind::kRestore, file)), Exit::kDevice);
  // The failure comes at the first read, which the restore does to find out what has to change. It
  // is still reported as a failed write of slot 0, but since no cell had been sent the slot is
  // declared unchanged. The end command goes unanswered too, which adds the last line.
  EXPECT_EQ(console.err,
            "Zápis slotu 0 se nezdařil na adrese 0: Zařízení neodpovídá.\n"
            "Dokončeno: 0 slotů z 2.\n"
            "Slot 0 zůstal beze změny.\n"
            "Zařízení neodpovědělo na ukončení spojení (příkaz E).\n");
  EXPECT_TRUE(console.out.empty());
  EXPECT_EQ(device->MemorySnapshot(), sim::ExampleMemory());
}

TEST_F(Companion, AnUnansweredEndFailsAnOtherwiseGoodRestore) {
  const auto file = Json(R"({"position": 0, "description": "a", "message": "F0F7"})");
  ASSERT_EQ(Run(Command(CommandKind::kRestore, file)), Exit::kDone);
  EXPECT_EQ(console.out, "Obnoveno: 1 slot (zapsáno 1, beze změny 0).\n");
  // Once more, silent from the end command on.
  const int work = static_cast<int>(device->Lines().size()) - 2;  // less the probe and the end
  // The second run must take just as many commands as the first, or the silence would not fall on
  // the end command. With slot 0 already restored it would skip the writes and the read back, so
  // the memory is put back first.
  device->SetMemory(sim::ExampleMemory());
  console = {};
  sim::Faults f;
  f.silent_after = 1 + work;  // counted from the probe of the next run
  device->SetFaults(f);
  // All slots are written and verified by now, yet the run counts as failed: the "restored" line
  // is withheld and the tally is given among the errors instead.
  EXPECT_EQ(Run(Command(CommandKind::kRestore, file)), Exit::kDevice);
  EXPECT_TRUE(console.out.empty());
  EXPECT_EQ(console.err,
            "Zařízení neodpovědělo na ukončení spojení (příkaz E).\n"
            "Dokončeno: 1 slot z 1.\n");
}

TEST_F(Companion, AFailedRestoreSaysWhatItDidAndWhichSlotIsPartlyWritten) {
  // Three slots whose descriptions all differ in every character.
  const auto file = Json(R"({"position": 8, "description": "AAAAAAAAAAAAAAAA", "message": "F0F7"},
                            {"position": 9, "description": "BBBBBBBBBBBBBBBB", "message": "F0F7"},
                            {"position": 10, "description": "CCCCCCCCCCCCCCCC", "message": "F0F7"})");
  // Slot 8: read (1 + 16 + 1 + 2), bank-select, 16 writes, read back (20): 57 commands.
  // Slot 9: read (1 + 16 + 1 + 6), bank-select, 16 character writes, 1 byte write.
  sim::Faults silent_in_read_back;
  // 99 commands: 57 for slot 8, then for slot 9 the 24 of its read, 1 bank-select and 17 writes.
  // The silence begins with the read back, so all cells have gone out but none can be confirmed.
  silent_in_read_back.silent_after = 57 + 24 + 1 + 17;  // 16 characters and message byte 1 written
  sim::Faults corrupt;
  corrupt.corrupt_address = 32 + 16 + 1;  // slot 9, message byte 1
  // The line hangs up once the third character write of slot 9 is in: the
  // waits of slot 8 (17 + 17 + 17), of slot 9's read (17), bank-select and 3 writes.
  const int hang_up_at = 51 + 17 + 1 + 3;
  // The three cases differ in how much is known about slot 9. After the hang-up three cells are
  // in, so address 32 + 3 = 35 is the one that failed; with the silence everything was sent but
  // nothing is known; with the corrupt byte everything was sent and is known to differ.
  const std::pair<sim::Faults, std::vector<std::string>> cases[] = {
      {{},
       {"Zápis slotu 9 se nezdařil na adrese 35: Port přestal fungovat: zařízení bylo odpojeno, nebo port zmizel.",
        "Dokončeno: 1 slot z 3.",
        "Slot 9 zůstal zapsán jen zčásti (odesláno: 3 buňky)."}},
      {silent_in_read_back,
       {"Ověření slotu 9 se nezdařilo na adrese 32: Zařízení neodpovídá.", "Dokončeno: 1 slot z 3.",
        "Slot 9: zápis byl odeslán celý (odesláno: 17 buněk), ale zařízení potom neodpovědělo; co slot teď "
        "drží, nelze říct — přečtěte ho a případně zápis opakujte."}},
      {corrupt,
       {"Ověření slotu 9 selhalo: bajt 1 zprávy je F6, zapsáno bylo F7", "Dokončeno: 1 slot z 3.",
        "Slot 9 byl zapsán celý, ale přečtený zpět se liší."}},
  };
  for (const auto& [faults, said] : cases) {
    // Every case writes slot 8 and part or all of slot 9, so the memory must go back to the
    // example; the command counts hold only for that starting content.
    device->SetMemory(sim::ExampleMemory());
    console = {};
    // Faults count from the next probe on: one more command.
    sim::Faults f = faults;
    // The counts above leave out the probe that opens the next run. A negative value means no
    // silence at all and has to stay as it is.
    if (f.silent_after >= 0) ++f.silent_after;
    device->SetFaults(f);
    device->ClearRecord();
    const bool hang_up = faults.silent_after < 0 && faults.corrupt_address < 0;
    pacer.waits.clear();
    pacer.at = hang_up ? hang_up_at : -1;
    pacer.hook = [this] {
      // The hook runs in the companion's thread while the last line may still be on its way to the
      // simulator. Waiting for 86 lines (the probe, slot 8, then slot 9's read, bank-select and
      // three writes) makes sure the third character is stored before the port goes, so that "3
      // cells" holds.
      AwaitLines(*device, 1 + 57 + 24 + 1 + 3);
      device->HangUp();
    };
    EXPECT_EQ(Run(Command(CommandKind::kRestore, file)), Exit::kDevice);
    for (const auto& line : said) EXPECT_TRUE(Said(line + "\n")) << line << "\n" << console.err;
    EXPECT_TRUE(console.out.empty());
    EXPECT_EQ(SlotBytes(device->MemorySnapshot(), 10), SlotBytes(sim::ExampleMemory(), 10));
    // The hang-up case comes first, so without plugging the device back in the two cases after it
    // would have no port to open.
    if (device->IsHungUp()) {
      const auto replugged = device->Replug();
      ASSERT_TRUE(replugged.ok()) << replugged.what;
    }
  }
}

TEST_F(Companion, ADeviceGoneMidSlotLeavesItsContentUnknownNotWrittenWhole) {
  const auto file = Json(R"({"position": 0, "description": "AAAAAAAAAAAAAAAA", "message": "F0F7"},
                            {"position": 1, "description": "BBBBBBBBBBBBBBBB", "message": "F0F7"},
                            {"position": 2, "description": "CCCCCCCCCCCCCCCC", "message": "F0F7"},
                            {"position": 3, "description": "DDDDDDDDDDDDDDDD", "message": "F0F7"})");
  // Slot 0's read is 24 lines, then bank-select and two character writes:
  // from the restore's 28th line on the device stores and answers nothing.
  sim::Faults f;
  // The first 28 lines take effect: the probe, 24 for the read, the bank-select and two
  // characters. The restore goes on sending and notices nothing until it reads back, which shows
  // that writes alone don't reveal a lost device.
  f.gone_after = 1 + 27;  // and the probe
  Faults(f);
  EXPECT_EQ(Run(Command(CommandKind::kRestore, file, "0-3")), Exit::kDevice);
  EXPECT_EQ(console.err,
            "Ověření slotu 0 se nezdařilo na adrese 0: Zařízení neodpovídá.\n"
            "Dokončeno: 0 slotů z 4.\n"
            "Slot 0: zápis byl odeslán celý (odesláno: 17 buněk), ale zařízení potom neodpovědělo; co slot teď "
            "drží, nelze říct — přečtěte ho a případně zápis opakujte.\n"
            "Zařízení neodpovědělo na ukončení spojení (příkaz E).\n");
  EXPECT_TRUE(console.out.empty());
  // Only two of the 17 cells sent were stored, so slot 0 holds "AA" followed by its old bytes.
  // This is why the message above refuses to say what the slot holds.
  auto torn = SlotBytes(sim::ExampleMemory(), 0);
  torn[0] = torn[1] = 'A';
  EXPECT_EQ(SlotBytes(device->MemorySnapshot(), 0), torn);
}

TEST_F(Companion, ARestoreOfSlotsTheFileLacksWritesNothing) {
  const auto file = Json(R"({"position": 0, "description": "a", "message": "F0F7"},
                            {"position": 1, "description": "b", "message": "F0F7"},
                            {"position": 5, "description": "c", "message": "F0F7"})");
  // The file has slots 0, 1 and 5. Of 0-7 that leaves 2, 3, 4, 6 and 7, reported in the same range
  // notation the option takes: "2-4, 6-7". Partial matches are refused too, and slots the file
  // does have are not restored.
  const struct {
    std::string slots, missing;
  } cases[] = {{"0-7", "2-4, 6-7"}, {"1,3", "3"}, {"0-1,9,11-12", "9, 11-12"}};
  for (const auto& c : cases) {
    console = {};
    EXPECT_EQ(Run(Command(CommandKind::kRestore, file, c.slots)), Exit::kUsage) << c.slots;
    EXPECT_EQ(console.err, "V souboru " + file + " chybí vybrané sloty: " + c.missing +
                               "; nic se nezapsalo. Vyberte jen sloty, které soubor má (--slots), nebo jiný soubor.\n");
    EXPECT_TRUE(device->Lines().empty()) << c.slots;
  }
  // Slots the file has, or none named: restored as ever.
  EXPECT_EQ(Run(Command(CommandKind::kRestore, file, "0-1,5")), Exit::kDone) << console.err;
}

TEST_F(Companion, AnUnverifiedRestoreSaysNothingWasChecked) {
  const auto file = Json(R"({"position": 0, "description": "a", "message": "F0F7"},
                            {"position": 1, "description": "Hlasitost max", "message": "F07F7F0401007FF7"})");
  sim::Faults f;
  // The device answers as usual but keeps nothing, a fault that only a read back can reveal.
  f.stores_nothing = true;
  Faults(f);
  auto r = Command(CommandKind::kRestore, file);
  r.verify = false;
  EXPECT_EQ(Run(r), Exit::kDone) << console.err;
  // Slot 1 in the file equals the example memory, so it counts as unchanged; slot 0 was sent. The
  // text has to say outright that storage was not checked, because the run ends in kDone although,
  // as the next line shows, the memory did not change.
  EXPECT_EQ(console.out,
            "Obnoveno bez ověření: 2 sloty (zapsáno 1, beze změny 1); zapsané sloty se zpět nečetly, zda je zařízení "
            "uložilo, nebylo zkontrolováno.\n");
  EXPECT_EQ(device->MemorySnapshot(), sim::ExampleMemory());
  // Verified, the same device fails.
  console = {};
  EXPECT_EQ(Run(Command(CommandKind::kRestore, file)), Exit::kDevice);
  EXPECT_TRUE(Said("Slot 0 byl zapsán celý, ale přečtený zpět se liší.\n")) << console.err;
}

TEST_F(Companion, AMessageNoReadCouldGiveBackIsRefusedBeforeWriting) {
  // A read of a slot ends at an F7 or after 16 bytes. A shorter message without a closing F7 would
  // come back with old bytes attached and could not be verified. "F7 F0" shows that an F7
  // somewhere inside isn't enough; the empty message is shown as two quotes so that it stays
  // visible.
  const struct {
    std::string message, shown;
  } cases[] = {{"F07E7F", "F07E7F"}, {"", "\"\""}, {"F7 F0", "F7 F0"}};
  for (const auto& c : cases) {
    console = {};
    const auto file = Json(R"({"position": 0, "description": "a", "message": "F0F7"},
                              {"position": 9, "description": "b", "message": ")" + c.message + "\"}");
    // Slot 0 in the file is good and comes first, yet it isn't written either: the whole file is
    // checked before the port is opened.
    EXPECT_EQ(Run(Command(CommandKind::kRestore, file)), Exit::kUsage) << c.message;
    EXPECT_EQ(console.err, "Soubor " + file + ", slot 9: zpráva " + c.shown +
                               " má méně než 16 bajtů a nekončí bajtem F7; čtení slotu by pokračovalo do bajtů za "
                               "ní, takže by ji nikdy nevrátilo, jak je\n");
    EXPECT_TRUE(device->Lines().empty()) << c.message;
  }
}

TEST_F(Companion, AStopMidRestoreFinishesTheSlotBegunAndEnds) {
  const auto file = Json(R"({"position": 0, "description": "AAAAAAAAAAAAAAAA", "message": "F0F7"},
                            {"position": 1, "description": "BBBBBBBBBBBBBBBB", "message": "F0F7"},
                            {"position": 2, "description": "CCCCCCCCCCCCCCCC", "message": "F0F7"},
                            {"position": 3, "description": "DDDDDDDDDDDDDDDD", "message": "F0F7"})");
  // Slot 0 takes 1 + 16 (read), 1 + 16 + 1 (write), 1 + 16 (read back)
  // waits: the stop comes during slot 1's character writes.
  pacer.at = 52 + 17 + 5;
  // Wait 74 falls in slot 1: 52 for slot 0, 17 for slot 1's read, then its bank-select and four
  // characters. That slot is finished and verified before the run ends, so two slots are done and
  // slots 2 and 3 are untouched.
  EXPECT_EQ(Run(Command(CommandKind::kRestore, file)), Exit::kStopped);
  EXPECT_EQ(console.err, "Přerušeno: dokončeno 2 sloty z 4; žádný slot nezůstal zapsán zčásti.\n");
  const auto m = device->MemorySnapshot();
  const auto example = sim::ExampleMemory();
  for (int p = 0; p < 4; ++p) {
    auto expected = SlotBytes(example, p);
    if (p < 2) {  // written whole: the description and F0 F7; the bytes after the F7 stay
      std::fill_n(expected.begin(), 16, static_cast<std::uint8_t>('A' + p));
      // Offset 16 is the message's first byte, already F0 in the example, so only the second byte
      // changes.
      expected[17] = 0xF7;
    }
    EXPECT_EQ(SlotBytes(m, p), expected) << "slot " << p;
  }
  EXPECT_EQ(device->Lines().back(), "E");
}

TEST_F(Companion, AStopAfterTheLastSlotWasReadKeepsTheWholeBackup) {
  const auto file = dir / "b.json";
  // Slot 0 takes 17 waits, one bank-select and 16 character reads. The stop therefore falls in the
  // last slot, which is read to its end; with no slot left out the backup is whole and is saved
  // with kDone.
  pacer.at = 17 + 3;  // during slot 1's character reads
  EXPECT_EQ(Run(Command(CommandKind::kBackup, file, "0-1")), Exit::kDone) << console.err;
  EXPECT_EQ(console.out, "Záloha uložena do " + file.string() + ": 2 sloty.\n");
  const auto backup = backup::DecodeJson(Slurp(file));
  ASSERT_TRUE(backup.ok());
  ASSERT_EQ(backup->entries.size(), 2u);
  EXPECT_EQ(backup->entries[1].image.description, Cp("Hlasitost max   "));
  // A stop before the last slot: nothing is written.
  fs::remove(file);
  // The source from the first part has already been asked to stop, and the waits counted so far
  // would be past the new mark; both have to start afresh for this run. At wait 3 slot 0 is still
  // being read, so slot 1 would be missing and no file is written.
  stop = {};
  pacer.waits.clear();
  pacer.at = 3;
  console = {};
  EXPECT_EQ(Run(Command(CommandKind::kBackup, file, "0-1")), Exit::kStopped);
  EXPECT_TRUE(Said("Přerušeno: přečteno 1 slot z 2.\n")) << console.err;
  EXPECT_FALSE(fs::exists(file));
  EXPECT_EQ(device->Lines().back(), "E");
}

TEST_F(Companion, SyxRestoreWritesTheMessagesInOrderKeepingDescriptions) {
  const auto file = dir / "m.syx";
  // Two messages of 3 and 5 bytes for slots 3 and 9: the n-th message goes to the n-th chosen
  // slot, even when the slots are not neighbours.
  std::ofstream(file, std::ios::binary) << std::string("\xF0\x01\xF7\xF0\x7E\x02\x03\xF7", 8);
  EXPECT_EQ(Run(Command(CommandKind::kRestore, file, "3,9")), Exit::kDone) << console.err;
  EXPECT_EQ(console.out, "Obnoveno: 2 sloty (zapsáno 2, beze změny 0).\n");
  auto expected = sim::ExampleMemory();
  // The first three bytes are the new message and the rest is the tail of the longer old one,
  // which stays in memory behind the new F7. Slot 9 likewise keeps one old byte, the second F7.
  sim::PutSlot(expected, 3, Cp("Přepnout na XG"), {0xF0, 0x01, 0xF7, 0x4C, 0x00, 0x00, 0x7E, 0x00, 0xF7});
  sim::PutSlot(expected, 9, "Popis", {0xF0, 0x7E, 0x02, 0x03, 0xF7, 0xF7});
  EXPECT_EQ(device->MemorySnapshot(), expected);
  // Without --slots: from slot 0 on.
  console = {};
  EXPECT_EQ(Run(Command(CommandKind::kRestore, file)), Exit::kDone) << console.err;
  // Offset 18 is the message's third byte. The second message, F0 7E 02 03 F7, has 02 there, which
  // shows that it went to slot 1.
  EXPECT_EQ(SlotBytes(device->MemorySnapshot(), 1)[18], 0x02);
}

TEST_F(Companion, SyxBackupCountsOnlyTheMessagesItWrote) {
  auto m = sim::ExampleMemory();
  // All 16 bytes are used and none is F7, so this is a valid slot content but not a whole message.
  sim::PutSlot(m, 1, "no F7", {0xF0, 0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08, 0x09, 0x0A, 0x0B, 0x0C, 0x0D,
                                0x0E, 0x0F});
  device->SetMemory(m);
  const auto file = dir / "b.syx";
  EXPECT_EQ(Run(Command(CommandKind::kBackup, file, "0-2")), Exit::kDone) << console.err;
  EXPECT_EQ(console.out, "Záloha uložena do " + file.string() + ": 2 zprávy.\n");
  EXPECT_TRUE(Said("Slot 1: zpráva F00102030405060708090A0B0C0D0E0F není úplná zpráva F0 … F7")) << console.err;
  // 6 bytes from slot 0 and 11 from slot 2; slot 1 contributes nothing, not even its first bytes.
  EXPECT_EQ(Slurp(file).size(), 6u + 11u);
}

// The case: write 5 --data "F0 41" was taken, mixed with the slot's old bytes
// and reported written and verified. Every --data and --description now
// passes the entry gate; what the device cannot hold is refused by name,
// before the port is touched.
TEST_F(Companion, WriteTakesOnlyWhatTheDeviceCanHold) {
  // Each case breaks one rule: too short without F7, no F0 at the start, a byte above 7F inside,
  // something behind the F7, 17 bytes, 17 characters, an escape character in the description. The
  // byte named in "3rd byte" is counted from one, with F0 as the first.
  const struct {
    const char* description;
    const char* data;
    std::string said;
  } cases[] = {
      {"x", "F0 41",
       "Slot 5: zpráva F0 41 má méně než 16 bajtů a nekončí bajtem F7; čtení slotu by pokračovalo do bajtů za ní, "
       "takže by ji nikdy nevrátilo, jak je.\n"},
      {"x", "41 F7", "Slot 5: zpráva musí začínat bajtem F0.\n"},
      {"x", "F0 41 80 F7", "Slot 5: 3. bajt zprávy je 80; mezi F0 a F7 smějí být jen bajty 00 až 7F.\n"},
      {"x", "F0 F7 01", "Slot 5: za bajtem F7, který zprávu končí, už nic být nesmí.\n"},
      {"x", "F0 01 02 03 04 05 06 07 08 09 0A 0B 0C 0D 0E 0F F7",
       "Slot 5: zpráva má víc než 16 bajtů, slot jich pojme nejvýše 16.\n"},
      {"12345678901234567", "F0 F7", "Slot 5: popis má víc než 16 znaků.\n"},
      {"a\x1B[2Jb", "F0 F7", "Slot 5: popis nesmí obsahovat řídicí znaky.\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.data);
    console = {};
    EXPECT_EQ(Run(Write("5", c.description, c.data)), Exit::kUsage);
    // Only the start is compared, because the refusal may be followed by further advice on how
    // data should look.
    EXPECT_EQ(console.err.substr(0, c.said.size()), c.said);
    EXPECT_TRUE(console.out.empty());
  }
  // The record isn't cleared between the cases, so this one check shows that none of them sent
  // anything.
  EXPECT_TRUE(device->Lines().empty());
  EXPECT_EQ(device->MemorySnapshot(), sim::ExampleMemory());
}

// restore, compare and undo take their file through the one loading of slot
// files: every bad entry is named, and a key given twice is no longer
// resolved by the last one.
TEST_F(Companion, AFileWithBadEntriesIsRefusedWithEachNamed) {
  const auto bad = Json(R"({"position": 1, "description": "a", "message": "F0 41"},
                           {"position": 2, "description": "b", "message": "F0F7"},
                           {"position": 3, "description": "12345678901234567", "message": "F0F7"})");
  const auto twice = dir / "twice.json";
  std::ofstream(twice) << R"({"slots": [{"position": 1, "description": "a", "message": "F0F7", "message": "F001F7"}]})";
  // All three commands must give the same text for the same file. Entry 2 is good and goes
  // unmentioned, while 1 and 3 are both reported in one run, so the user doesn't have to mend the
  // file one error at a time.
  for (const CommandKind kind : {CommandKind::kRestore, CommandKind::kCompare, CommandKind::kUndo}) {
    console = {};
    EXPECT_EQ(Run(Command(kind, bad)), Exit::kUsage);
    EXPECT_EQ(console.err, "Soubor " + bad + ", slot 1: zpráva F0 41 má méně než 16 bajtů a nekončí bajtem F7; čtení "
                           "slotu by pokračovalo do bajtů za ní, takže by ji nikdy nevrátilo, jak je\nSoubor " + bad +
                           ", slot 3: popis má víc než 16 znaků\n");
    console = {};
    EXPECT_EQ(Run(Command(kind, twice.string())), Exit::kUsage);
    EXPECT_TRUE(Said("\"message\"")) << console.err;
    EXPECT_TRUE(Said("dvakrát")) << console.err;
  }
  EXPECT_TRUE(device->Lines().empty());
}

TEST_F(Companion, BadInputIsRefusedBeforeAnythingIsSent) {
  const auto big = dir / "big.json";
  // The trailing blanks leave the JSON valid, so the size is the only thing to object to. The file
  // exceeds 1 MiB by the 13 bytes of {"slots": []}.
  std::ofstream(big) << "{\"slots\": []}" << std::string(1024 * 1024, ' ');
  const auto syx = dir / "bad.syx";
  // The first message is whole; the second has 90 between F0 and F7. With no slots chosen the
  // messages count from slot 0, so the error names slot 1.
  std::ofstream(syx, std::ios::binary) << std::string("\xF0\x01\xF7\xF0\x01\x90\xF7", 7);
  const auto many = dir / "many.syx";
  std::ofstream(many, std::ios::binary) << std::string("\xF0\xF7\xF0\xF7\xF0\xF7", 6);
  const auto empty = dir / "empty.syx";
  std::ofstream(empty, std::ios::binary) << "";
  const auto json = Json(R"({"position": 5, "description": "a", "message": "F0F7"})");
  fs::create_directories(dir / "folder.json");
  cli::Request long_description = Write("1", "12345678901234567", "F0F7");
  cli::Request bad_description = Write("1", "tab\there", "F0F7");
  cli::Request not_cp1250 = Write("1", "ñ", "F0F7");
  cli::Request bad_data = Write("1", "x", "F0 F");
  // The cases mix faults in the file, in its name, in the slot list and in a single write's
  // fields. They share one exit code, kUsage, and one condition, checked at the end: the device
  // has received nothing.
  const std::pair<cli::Request, std::string> cases[] = {
      {Command(CommandKind::kRestore, json, "0-4"), "V souboru " + json + " není žádný z vybraných slotů."},
      {Command(CommandKind::kRestore, big), "Soubor " + big.string() + " je větší než 1 MiB"},
      {Command(CommandKind::kRestore, syx),
       "Soubor " + syx.string() + ", slot 1: 3. bajt zprávy je 90; mezi F0 a F7 smějí být jen bajty 00 až 7F"},
      {Command(CommandKind::kRestore, many, "4-5"), "obsahuje více zpráv (3) než vybraných slotů (2)."},
      {Command(CommandKind::kRestore, empty), "neobsahuje žádnou zprávu."},
      {Command(CommandKind::kRestore, (dir / "none.json").string()), "nelze přečíst: soubor nebo složka neexistuje."},
      {Command(CommandKind::kRestore, (dir / "folder.json").string()), "folder.json je složka, ne soubor."},
      {Command(CommandKind::kBackup, (dir / "b.txt").string()), "musí končit .json nebo .syx"},
      {Command(CommandKind::kBackup, (dir / "b.json").string(), "5-2"), "Neplatný seznam slotů: 5-2"},
      {long_description, "Slot 1: popis má víc než 16 znaků."},
      {bad_description, "Slot 1: popis nesmí obsahovat řídicí znaky."},
      {not_cp1250, "Slot 1: popis obsahuje znak, který sada Windows-1250 nemá."},
      {bad_data, "Slot 1: šestnáctkové číslice zprávy musí tvořit celé dvojice.\nData musí být jedna celá zpráva SysEx"},
  };
  for (const auto& [request, said] : cases) {
    console = {};
    EXPECT_EQ(Run(request), Exit::kUsage) << said;
    EXPECT_TRUE(Said(said)) << console.err;
  }
  // A backup's file that cannot be written: a code of its own, found as early.
  const std::pair<cli::Request, std::string> unwritable[] = {
      {Command(CommandKind::kBackup, (dir / "missing" / "b.json").string()),
       "nelze zapsat: soubor nebo složka neexistuje."},
      {Command(CommandKind::kBackup, (fs::path(json) / "b.json").string()), "nelze zapsat: část cesty není složka."},
      {Command(CommandKind::kBackup, (dir / "folder.json").string()), "folder.json je složka, ne soubor."},
  };
  for (const auto& [request, said] : unwritable) {
    console = {};
    EXPECT_EQ(Run(request), Exit::kNotSaved) << said;
    EXPECT_TRUE(Said(said)) << console.err;
  }
  EXPECT_TRUE(device->Lines().empty());  // not even a probe
}

TEST_F(Companion, APortThatDoesNotOpenGetsTheWindowsText) {
  const auto regular = dir / "file";
  std::ofstream(regular) << "x";
  const std::pair<std::string, std::string> cases[] = {
      {(dir / "missing").string(), "Port " + (dir / "missing").string() + ": soubor nebo složka neexistuje."},
      {regular.string(), regular.string() + " není sériový port."},
      {"COM-1", "Název COM-1 neoznačuje žádný sériový port."},
  };
  for (const auto& [port, second] : cases) {
    console = {};
    // Calls ConnectTo directly, as Run would put the simulator's path in place of the port under
    // test. A link of its own per case keeps a failed opening from affecting the next.
    DeviceLink other{{}, &pacer};
    EXPECT_FALSE(cli::ConnectTo(other, port, console).ok());
    EXPECT_EQ(console.err, "Zadán špatný port nebo zařízení není připojeno.\n" + second + "\n");
  }
  sim::Faults silent;
  // Here the port opens but the probe gets no answer. The first line of the message is the same as
  // for a port that won't open; the second one tells the two apart.
  silent.silent = true;
  device->SetFaults(silent);
  console = {};
  EXPECT_EQ(Run(Command(CommandKind::kProbe)), Exit::kDevice);
  EXPECT_EQ(console.err, "Zadán špatný port nebo zařízení není připojeno.\nPort " + device->Path() +
                             " je otevřen, ale zařízení neodpovídá.\n");
}

// Undo files in a state folder of the test's own.
class CompanionUndo : public Companion {
 protected:
  // The base class comes first because the state folder lies inside its temporary folder. The
  // folder is only named here, not created, so tests can see whether a write creates it or put
  // something else in its place.
  void SetUp() override {
    Companion::SetUp();
    state = dir / "state";
    const char* before = std::getenv("XDG_STATE_HOME");
    // The optional keeps "not set" apart from "set to an empty string", so that TearDown can
    // restore exactly what was there.
    state_before = before ? std::optional<std::string>(before) : std::nullopt;
    setenv("XDG_STATE_HOME", state.c_str(), 1);
  }
  // The tests after this one, in this process, write where they did before.
  void TearDown() override {
    // The environment belongs to the whole process. It is restored before the base class deletes
    // the folder it points to.
    if (state_before) setenv("XDG_STATE_HOME", state_before->c_str(), 1); else unsetenv("XDG_STATE_HOME");
    Companion::TearDown();
  }
  [[nodiscard]] fs::path Folder() const { return state / "pelikor"; }
  // Sorted by name, which for these files means oldest first, as the name carries the time. Tests
  // rely on that when they take files[0] for the first write and the last entry for the newest. A
  // missing folder counts as having no files.
  [[nodiscard]] std::vector<std::string> UndoFiles() const {
    std::vector<std::string> names;
    if (!fs::exists(Folder())) return names;
    for (const auto& e : fs::directory_iterator(Folder())) names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  }
  // A file that doesn't decode marks the test as failed and gives an empty list, since ASSERT
  // can't be used in a function that returns a value.
  [[nodiscard]] std::vector<backup::BackupEntry> Entries(const std::string& name) const {
    const auto decoded = backup::DecodeJson(Slurp(Folder() / name));
    EXPECT_TRUE(decoded.ok()) << name;
    return decoded ? decoded->entries : std::vector<backup::BackupEntry>{};
  }
  fs::path state;
  std::optional<std::string> state_before;
};

using UndoInStyle = InReplyStyle<CompanionUndo>;

TEST_P(UndoInStyle, ARestoreRecordsTheChangedSlotsAndUndoPutsThemBackByteForByte) {
  const sim::Memory before = device->MemorySnapshot();
  // Slot 2 as the device has it: nothing to send, so not recorded. The new
  // messages are no longer than the old: bytes behind an F7 no read reaches.
  const std::vector<backup::BackupEntry> file{StyledSlots()[0],
                                              {5, {Cp("pět             "), {0xF0, 0xF7}}},
                                              {9, {Cp("devět           "), {0xF0, 0xF7}}}};
  const auto json = dir / "r.json";
  std::ofstream(json) << backup::EncodeJson(file, "Pelikor").value();
  ASSERT_EQ(Run(Command(CommandKind::kRestore, json)), Exit::kDone) << console.err;
  const auto written = UndoFiles();
  ASSERT_EQ(written.size(), 1u);
  EXPECT_TRUE(backup::IsUndoFileName(written[0])) << written[0];
  // The undo file holds what slots 5 and 9 contained before the restore, not what was written.
  // Slot 2 needed no write and so is absent.
  EXPECT_EQ(Entries(written[0]), (std::vector<backup::BackupEntry>{StyledSlots()[1], StyledSlots()[3]}));

  console = {};
  ASSERT_EQ(Run(Command(CommandKind::kUndo)), Exit::kDone) << console.err;
  EXPECT_EQ(console.out,
            "Vráceno ze souboru " + (Folder() / written[0]).string() + ": 2 sloty (zapsáno 2, beze změny 0).\n");
  // The whole memory is compared, including the bytes behind each F7, which the undo file doesn't
  // record; they are intact only because the new messages were no longer than the old.
  EXPECT_EQ(device->MemorySnapshot(), before);
  // The undo has its own, newest: undoing again puts the restore back.
  const auto now = UndoFiles();
  ASSERT_EQ(now.size(), 2u);
  EXPECT_EQ(now[0], written[0]);
  EXPECT_EQ(Entries(now[1]), (std::vector<backup::BackupEntry>{file[1], file[2]}));
}

// The case: a newer undo file of another port was put back on this one. Now
// undo takes this port's newest, and one that another device left there
// only when named.
TEST_P(UndoInStyle, UndoTakesItsPortsNewestAndAnotherDevicesOnlyWhenNamed) {
  device->SetMemory(sim::ExampleMemory());
  ASSERT_EQ(Run(Write("9", "nový", "F0 01 F7")), Exit::kDone) << console.err;
  // An hour ahead makes the planted files newer than any the test's own writes leave behind, so
  // picking simply the newest would pick the wrong one.
  const auto later = std::chrono::system_clock::now() + std::chrono::hours(1);
  // Builds an undo file as a write would leave it, with port and time stamped inside, for a port
  // and greeting of the caller's choice. It needs the undo folder to exist already, which the
  // write above has seen to: opening a stream doesn't create folders.
  const auto plant = [&](const std::string& port, const std::string& greeting, const char* description) {
    const backup::WriteStamp stamp{port, backup::FormatUtc(later)};
    const std::vector<backup::BackupEntry> slot{{9, {Cp(description), {0xF0, 0x09, 0xF7}}}};
    const auto name = Folder() / backup::UndoFileName(later, port);
    std::ofstream(name) << backup::EncodeJson(slot, greeting, &stamp).value();
    return name.string();
  };
  // Newest of all, but for another port. The undo must pass over it and take the file left by the
  // write above, which brings slot 9 back to the example.
  plant("/dev/ttyUSB7", sim::DeviceModel::Greeting(), "jiný port       ");
  console = {};
  ASSERT_EQ(Run(Command(CommandKind::kUndo)), Exit::kDone) << console.err;
  EXPECT_EQ(SlotBytes(device->MemorySnapshot(), 9), SlotBytes(sim::ExampleMemory(), 9));

  // Newest of this port, left by another device: refused, nothing sent.
  device->SetMemory(sim::ExampleMemory());
  const std::string other = plant(device->Path(), Cp("Jiný přístroj"), "jiné zařízení   ");
  console = {};
  device->ClearRecord();
  EXPECT_EQ(Run(Command(CommandKind::kUndo)), Exit::kUsage);
  EXPECT_EQ(console.err, "Soubor pro vrácení " + other +
                             " patří zařízení „Jiný přístroj“, na portu " + device->Path() +
                             " teď odpovídá „Pelikor SysEx paměť 64×32 B, verze 1.0“; nic se nezapsalo. Patří-li "
                             "přesto k tomuto zařízení, zadejte ho jménem: undo " + other + "\n");
  // In contrast to other refusals the port is opened here, because the device's greeting is needed
  // to see that the file belongs to another one. Only the probe and the end command go out.
  EXPECT_EQ(device->Lines(), (std::vector<std::string>{"", "E"}));
  EXPECT_EQ(device->MemorySnapshot(), sim::ExampleMemory());
  console = {};
  // Naming the file is taken as the user's decision, so the same file that was just refused is now
  // written; slot 9 then begins with the j of its description.
  ASSERT_EQ(Run(Command(CommandKind::kUndo, other)), Exit::kDone) << console.err;
  EXPECT_EQ(SlotBytes(device->MemorySnapshot(), 9)[0], 'j');
}

INSTANTIATE_TEST_SUITE_P(Replies, UndoInStyle, ::testing::ValuesIn(sim::kReplyStyles), StyleName);

TEST_F(CompanionUndo, AnUndoFileOfAnEarlierVersionIsChosenByItsNameAndThatIsSaid) {
  device->SetMemory(sim::ExampleMemory());
  fs::create_directories(Folder());
  const auto old = Folder() / backup::UndoFileName(std::chrono::system_clock::now(), device->Path());
  const std::vector<backup::BackupEntry> slot{{9, {Cp("starý           "), {0xF0, 0x09, 0xF7}}}};
  // Encoded without a stamp, so the file says nothing of its port or time, and both have to be
  // taken from the name.
  std::ofstream(old) << backup::EncodeJson(slot, sim::DeviceModel::Greeting()).value();
  // Same time and content, but another port in the name. It must not be chosen, and it is also why
  // the message speaks of the newest for this port.
  std::ofstream(Folder() / backup::UndoFileName(std::chrono::system_clock::now(), "/dev/ttyUSB7"))
      << backup::EncodeJson(slot, sim::DeviceModel::Greeting()).value();
  ASSERT_EQ(Run(Command(CommandKind::kUndo)), Exit::kDone) << console.err;
  // The undo succeeds, yet the notice is given, because a choice made by a name with local time in
  // it is less certain than one made by the stamp.
  EXPECT_EQ(console.err, "Soubor pro vrácení " + old.string() +
                             " je ze starší verze, která do něj nezapisovala port a čas zápisu; jako nejnovější pro "
                             "port " + device->Path() + " byl vybrán podle jména (podle místního času v něm).\n");
  EXPECT_EQ(SlotBytes(device->MemorySnapshot(), 9)[0], 's');
  // Only other ports' files: said, with how to name one.
  fs::remove_all(Folder());
  fs::create_directories(Folder());
  std::ofstream(Folder() / backup::UndoFileName(std::chrono::system_clock::now(), "/dev/ttyUSB7"))
      << backup::EncodeJson(slot, sim::DeviceModel::Greeting()).value();
  console = {};
  EXPECT_EQ(Run(Command(CommandKind::kUndo)), Exit::kUsage);
  EXPECT_EQ(console.err, "Ve složce " + Folder().string() + " není žádný soubor pro vrácení zápisu přes port " +
                             device->Path() + "; souborů jiných portů je tam 1. Některý z nich vrátíte, zadáte-li ho "
                             "jménem (undo SOUBOR).\n");
}

TEST_F(CompanionUndo, WritesRecordOnlyWhatTheyChangeAFullOneToo) {
  device->SetMemory(sim::ExampleMemory());
  ASSERT_EQ(Run(Write("9", "nový", "F0 01 F7")), Exit::kDone) << console.err;
  // The same again sends nothing and leaves no file.
  ASSERT_EQ(Run(Write("9", "nový", "F0 01 F7")), Exit::kDone) << console.err;
  // A full write is recorded by the same rule as an ordinary one: one entry for slot 9, with the
  // description and message it held just before.
  auto full = Write("9", "zas", "F0 02 F7");
  full.full = true;
  ASSERT_EQ(Run(full), Exit::kDone) << console.err;
  const auto files = UndoFiles();
  ASSERT_EQ(files.size(), 2u);
  const std::string field = Cp("nový            ");
  EXPECT_EQ(Entries(files[1]), (std::vector<backup::BackupEntry>{{9, {field, {0xF0, 0x01, 0xF7}}}}));
  // --no-undo: nothing recorded.
  auto bare = Write("9", "bez", "F0 03 F7");
  bare.undo = false;
  ASSERT_EQ(Run(bare), Exit::kDone) << console.err;
  EXPECT_EQ(UndoFiles().size(), 2u);
  // Undo of a named file: the first write's.
  console = {};
  // The first file holds the content from before all the writes, so one undo goes back past the
  // later ones, including the write that left no record.
  ASSERT_EQ(Run(Command(CommandKind::kUndo, (Folder() / files[0]).string())), Exit::kDone) << console.err;
  EXPECT_EQ(SlotBytes(device->MemorySnapshot(), 9), SlotBytes(sim::ExampleMemory(), 9));
}

// No undo folder (no absolute XDG_STATE_HOME, no HOME): a write is refused
// before the port is touched, unless asked for without undo. A relative
// XDG_STATE_HOME is no folder; with HOME the undo file goes under it.
TEST_F(CompanionUndo, WithoutAnUndoFolderNothingIsWrittenUnlessWithoutUndo) {
  device->SetMemory(sim::ExampleMemory());
  const std::string restore = Json(R"({"position": 3, "description": "x", "message": "F0F7"})");
  const std::string refused =
      std::string(wording::msg::kNoUndoFolder) + " Bez vrácení lze zapisovat s --no-undo.\n";
  const char* const relative = "relativni-stav";
  // Unset and relative are treated alike. With HOME unset as well there is nothing to fall back
  // on, so both give the same refusal.
  for (const ScopedEnv::Value& state : {ScopedEnv::Value{}, ScopedEnv::Value{relative}}) {
    // The requests are copied in each round because undo is switched off further down, and the
    // next round needs it on again.
    for (cli::Request r : {Write("9", "nový", "F0 01 F7"), Command(CommandKind::kRestore, restore, "3")}) {
      SCOPED_TRACE(state.value_or("(unset)") + " " + std::to_string(static_cast<int>(r.command)));
      const ScopedEnv env{{"XDG_STATE_HOME", state}, {"HOME", std::nullopt}};
      console = {};
      device->ClearRecord();
      EXPECT_EQ(Run(r), Exit::kUsage);
      EXPECT_EQ(console.err, refused);
      EXPECT_EQ(device->Lines(), std::vector<std::string>{});
      EXPECT_EQ(device->MemorySnapshot(), sim::ExampleMemory());
      // The same request is repeated with nothing but undo switched off, which shows that the
      // missing folder was the only objection.
      r.undo = false;
      console = {};
      EXPECT_EQ(Run(r), Exit::kDone) << console.err;
      // Puts the memory back, as the refusal check of the next round compares it with the example.
      device->SetMemory(sim::ExampleMemory());
    }
  }
  const fs::path home = dir / "home";
  {
    const ScopedEnv env{{"XDG_STATE_HOME", relative}, {"HOME", home.string()}};
    console = {};
    ASSERT_EQ(Run(Write("9", "nový", "F0 01 F7")), Exit::kDone) << console.err;
  }
  std::vector<std::string> under_home;
  for (const auto& e : fs::directory_iterator(home / ".local" / "state" / "pelikor"))
    under_home.push_back(e.path().filename().string());
  ASSERT_EQ(under_home.size(), 1u);
  EXPECT_TRUE(backup::IsUndoFileName(under_home[0])) << under_home[0];
  // A relative path would be resolved against the working directory, so a folder of that name
  // there would mean the setting had been used after all.
  EXPECT_FALSE(fs::exists(relative));
  EXPECT_EQ(UndoFiles(), std::vector<std::string>{});
}

TEST_F(CompanionUndo, ARestoreThatFailsHalfwayCanBeUndone) {
  const auto file = Json(R"({"position": 0, "description": "AAAAAAAAAAAAAAAA", "message": "F0F7"},
                            {"position": 1, "description": "BBBBBBBBBBBBBBBB", "message": "F0F7"})");
  sim::Faults f;
  f.gone_after = 1 + 27;  // slot 0 read, its bank-select and two character writes
  Faults(f);
  EXPECT_EQ(Run(Command(CommandKind::kRestore, file, "0-1")), Exit::kDevice);
  // Makes sure the failed restore really left slot 0 torn; otherwise the undo would have nothing
  // to prove.
  ASSERT_NE(SlotBytes(device->MemorySnapshot(), 0), SlotBytes(sim::ExampleMemory(), 0));
  // Clears the faults so that the device answers again. The undo can then work from the file
  // recorded before the first cell was sent.
  Faults({});
  console = {};
  ASSERT_EQ(Run(Command(CommandKind::kUndo)), Exit::kDone) << console.err;
  EXPECT_EQ(device->MemorySnapshot(), sim::ExampleMemory());
}

TEST_F(CompanionUndo, AnUnwritableStateFolderStopsTheWriteBeforeAnyCell) {
  // The path is absolute and so passes the early check for an undo folder, but a regular file
  // stands in its place. The failure shows only when the undo file is to be saved, and it must
  // stop the write before the first cell.
  std::ofstream(state) << "a file where the folder should be";
  const std::string undo_file_start = "Soubor pro vrácení " + Folder().string() + "/zpet-";
  const auto file = Json(R"({"position": 3, "description": "x", "message": "F0F7"},
                            {"position": 4, "description": "y", "message": "F0F7"})");
  const cli::Request cases[] = {Write("9", "nový", "F0 01 F7"), Command(CommandKind::kRestore, file)};
  for (const auto& r : cases) {
    console = {};
    device->SetMemory(sim::ExampleMemory());
    EXPECT_EQ(Run(r), Exit::kNotSaved);
    EXPECT_TRUE(Said(undo_file_start)) << console.err;
    EXPECT_TRUE(Said("se proto nezapíše: ")) << console.err;
    EXPECT_TRUE(Said(" zůstal beze změny.")) << console.err;
    EXPECT_EQ(device->MemorySnapshot(), sim::ExampleMemory());
  }
  // Nothing to undo from: said before the port is touched.
  console = {};
  // With the blocking file gone there is no state folder at all. That is reported like a folder
  // without undo files, not as an error in reading it.
  fs::remove(state);
  EXPECT_EQ(Run(Command(CommandKind::kUndo)), Exit::kUsage);
  EXPECT_EQ(console.err, "Ve složce " + Folder().string() + " není žádný soubor pro vrácení.\n");
}

}  // namespace
}  // namespace pelikor::testing
