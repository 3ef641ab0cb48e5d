// pelikor-cli as a program against the simulator.

#include <fcntl.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <future>
#include <iterator>
#include <thread>
#include <tuple>

#include "core/version.h"
#include "device/unique_fd.h"
#include "sim/device_memory.h"
#include "sim/device_model.h"
#include "tests/support/cli_run.h"
#include "tests/support/sim_fixture.h"
#include "tests/support/lost_device_cases.h"
#include "tests/support/styled_slots.h"
#include "tests/support/test_folder.h"

namespace pelikor::testing {
namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;

// Reads the whole file as raw bytes. A file that cannot be opened gives an empty string, the same
// as an empty file, so a comparison with non-empty content fails in both cases without a separate
// check.
std::string Slurp(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Waits until the simulator has received a line beginning with prefix (or 10 s passed).
void AwaitLineStarting(const sim::SimulatedDevice& d, std::string_view prefix) {
  // The deadline is on the steady clock, so a change of the system time cannot shorten or stretch
  // the wait. Running out of time is not reported: the caller just goes on, and its own checks
  // have to notice that the line never came.
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  const auto seen = [&] {
    // The lines are fetched once per look and kept in a local, so that begin and end belong to the
    // same container even while the child program goes on talking to the simulator.
    const auto lines = d.Lines();
    return std::any_of(lines.begin(), lines.end(), [&](const std::string& l) { return l.starts_with(prefix); });
  };
  while (!seen() && std::chrono::steady_clock::now() < until) std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

// Every test gets a simulator and a folder of its own, because GoogleTest builds a new fixture
// object per test. Faults, recorded lines and files of one test therefore do not reach the next.
class Cli : public ::testing::Test {
 protected:
  // The simulator comes first: if it does not start, the ASSERT leaves SetUp and GoogleTest skips
  // the test body, so tests use device without checking it for null.
  void SetUp() override {
    device = StartSim();
    ASSERT_TRUE(device);
    dir = FreshTestFolder("pelikor-cli-test");
  }
  // An ordinary user cannot empty a subfolder whose permissions were taken away. Tests that remove
  // permissions from a folder with files in it must give them back before they end, or this
  // removal fails.
  void TearDown() override { fs::remove_all(dir); }
  // Content: the companion that does not pace. What needs a transfer to take
  // its time (a stop between slots) runs the shipped one through RunCli.
  CliRun Cmd(std::vector<std::string> args) {
    // The port goes in front of the command, so {"read", "2"} becomes --port, the simulator's
    // path, read, 2. Tests that must do without a port, name another one or act on the running
    // child call RunCli themselves.
    args.insert(args.begin(), {"--port", device->Path()});
    return RunUnpacedCli(std::move(args));
  }

  std::unique_ptr<sim::SimulatedDevice> device;
  fs::path dir;
};

TEST_F(Cli, ProbeAndTrace) {
  const CliRun r = Cmd({"--trace", "probe"});
  EXPECT_EQ(r.code, 0) << r.err;
  EXPECT_EQ(r.out, "Pelikor SysEx paměť 64×32 B, verze 1.0\n");
  // The trace goes to stderr and spells control characters out: the bare carriage return of the
  // probe shows as a backslash and an r, and the line feed after it ends the trace line itself.
  EXPECT_NE(r.err.find(" ms > \\r\n"), std::string::npos) << r.err;
  // The trace shows the device's bytes before conversion. EC 9D and D7 are ě, ť and × in
  // Windows-1250, which the line on stdout above carries as UTF-8.
  EXPECT_NE(r.err.find(" ms < Pelikor SysEx pam\\xEC\\x9D 64\\xD732 B"), std::string::npos) << r.err;
  // The probe's bare carriage return is recorded as an empty line, and E is the command that ends
  // the connection. Nothing else may be sent for a probe.
  EXPECT_EQ(device->Lines(), (std::vector<std::string>{"", "E"}));
}

TEST_F(Cli, ReadPrintsPositionDescriptionAndMessage) {
  const CliRun r = Cmd({"read", "2"});
  EXPECT_EQ(r.code, 0) << r.err;
  // The description is printed at its full width of 16 characters, here 13 and three blanks. The
  // message is cut after its F7, so the rest of its 16 bytes is not shown.
  EXPECT_EQ(r.out, "2\tŽluťoučký kůň   \tF04110421240007F0041F7\tRoland\n");
}

TEST_F(Cli, BackupAndRestoreRoundTripToTheSameMemory) {
  const auto json = dir / "b.json";
  const auto syx = dir / "b.syx";
  ASSERT_EQ(Cmd({"backup", json, "--slots", "0-3,9"}).code, 0);
  ASSERT_EQ(Cmd({"backup", syx, "--slots", "0-3,9"}).code, 0);
  const auto original = device->MemorySnapshot();

  // The .syx holds exactly the messages, in slot order.
  std::string expected;
  // The expected file is built from the memory itself. Slot 9 is in bank 1 (9 / 8) at offset 32 (9
  // % 8 * 32), so its message is read from bytes 48 to 63 of that bank.
  for (int p : {0, 1, 2, 3, 9}) {
    const auto& bank = original[static_cast<std::size_t>(p / 8)];
    for (int j = 16; j < 32; ++j) {
      expected += static_cast<char>(bank[static_cast<std::size_t>(p % 8 * 32 + j)]);
      // The F7 has been appended before the loop stops, so it belongs to the message. At j = 16,
      // the first message byte, an F7 does not end it, and a message without any F7 would be taken
      // with all 16 bytes.
      if (bank[static_cast<std::size_t>(p % 8 * 32 + j)] == 0xF7 && j > 16) break;
    }
  }
  EXPECT_EQ(Slurp(syx), expected);

  // With the memory zeroed, whatever the five slots hold afterwards came from the file. Without
  // this, a restore that wrote nothing would pass the comparison.
  sim::Memory blank{};
  device->SetMemory(blank);
  const CliRun r = Cmd({"restore", json, "--verify"});
  EXPECT_EQ(r.code, 0) << r.err;
  const auto restored = device->MemorySnapshot();
  // All 32 bytes of a slot are compared, so the 16 of the description and the 16 of the message
  // both have to survive, including what stands after the F7.
  for (int p : {0, 1, 2, 3, 9}) {
    const auto& a = original[static_cast<std::size_t>(p / 8)];
    const auto& b = restored[static_cast<std::size_t>(p / 8)];
    for (int k = 0; k < 32; ++k) {
      const auto at = static_cast<std::size_t>(p % 8 * 32 + k);
      EXPECT_EQ(a[at], b[at]) << "slot " << p << " byte " << k;
    }
  }
}

TEST_F(Cli, RestoreOfAFileWithOneBadEntrySendsNothing) {
  // The good entry stands first in the file. A restore that checked entries as it went would write
  // slot 1 before meeting the bad one, which is what the check at the end would show.
  const std::string good = R"({"position": 1, "description": "ok", "message": "F0F7"})";
  // The entry is named by its slot where it has a valid one, else by its place in the list.
  const std::tuple<std::string, std::string, std::string> bad[] = {
      {R"({"position": 64, "description": "x", "message": "F0F7"})", "2. položka", "pozice"},
      {R"({"position": 1, "description": "x", "message": "F0F7"})", "slot 1", "opakuje"},
      {R"({"position": 2, "description": "12345678901234567", "message": "F0F7"})", "slot 2", "16 znaků"},
      {R"({"position": 2, "description": "ñ", "message": "F0F7"})", "slot 2", "Windows-1250"},
      {R"({"position": 2, "description": "a\rb", "message": "F0F7"})", "slot 2", "řídicí znaky"},
      {R"({"position": 2, "description": "x", "message": "F0G7"})", "slot 2", "šestnáctkové"},
      {R"({"position": 2, "description": "x", "message": "F00102030405060708090A0B0C0D0E0FF7"})", "slot 2",
       "nejvýše 16"},
      {R"({"position": 2, "message": "F0F7"})", "2. položka", "potřebuje"},
  };
  // Position 64 is outside 0 to 63, so that entry has no slot to be named by and is called the
  // second item. The entry without a description is named by its place as well, although its
  // position is valid.
  for (const auto& [entry, place, why] : bad) {
    const auto file = dir / "r.json";
    std::ofstream(file) << "{\"slots\": [" << good << ", " << entry << "]}";
    const CliRun r = Cmd({"restore", file});
    EXPECT_EQ(r.code, 2) << entry;
    EXPECT_NE(r.err.find("r.json, " + place + ": "), std::string::npos) << r.err;
    EXPECT_NE(r.err.find(why), std::string::npos) << r.err;
  }
  std::ofstream(dir / "broken.json") << "{\"slots\": [";
  EXPECT_EQ(Cmd({"restore", dir / "broken.json"}).code, 2);
  TBlockSerial serial;
  ASSERT_TRUE(serial.Connect(device->Path()).ok());
  ASSERT_TRUE(serial.Config(kDeviceLineSettings).ok());
  EXPECT_TRUE(NothingBeforeAFence(serial, *device));  // not even a probe
}

// Files the JSON library throws on, one it would read only up to a NUL, and
// a FIFO whose opening would wait for a writer: each is bad input, said in
// Czech with the file's name, before the port is touched.
TEST_F(Cli, RestoreRefusesFilesItCannotTakeWhole) {
  // A complete document stands before the NUL and another complete one, with all 64 slots, after
  // it. A reader that stops at the NUL would take the first for the whole file, so the error must
  // point at the NUL, whose offset counted from 0 is one.size().
  const std::string one = R"({"slots": [{"position": 0, "description": "a", "message": ""}]})";
  std::string all = R"({"slots": [)";
  for (int p = 0; p < 64; ++p)
    all += std::string(p ? ", " : "") + R"({"position": )" + std::to_string(p) + R"(, "description": "x", "message": ""})";
  all += "]}";
  // In the first case the number starts at byte 19 counted from 0, and 1e400 is beyond the range
  // of a double. In the second the missing quotes turn the hex digits 7E010901 into the number 7
  // times ten to the power 10901.
  const std::pair<std::string, std::string> cases[] = {
      {R"({"slots": [], "x": 1e400})", "o.json, bajt 19: číslo 1e400 je mimo rozsah"},
      {R"({"slots": [{"position": 1, "description": "x", "message": 7E010901}]})", "číslo 7E010901 je mimo rozsah"},
      {one + std::string(1, '\0') + all, "o.json není platný JSON (chyba u bajtu " + std::to_string(one.size()) + ")"},
  };
  for (const auto& [bytes, said] : cases) {
    std::ofstream(dir / "o.json", std::ios::binary) << bytes;
    const CliRun r = Cmd({"restore", dir / "o.json"});
    EXPECT_EQ(r.code, 2) << r.err;
    EXPECT_NE(r.err.find(said), std::string::npos) << r.err;
  }

  // Opening a FIFO for reading blocks until some process opens it for writing, and nobody does
  // here. The program has to look at the kind of file before it opens it, or the run would hang.
  const auto fifo = dir / "roura.json";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  std::promise<void> ended;
  pid_t child = -1;
  // Only a hung run is killed, so that the test ends either way.
  std::thread watchdog([&, done = ended.get_future()] {
    if (done.wait_for(10s) == std::future_status::timeout && child > 0) ::kill(child, SIGKILL);
  });
  const auto started = std::chrono::steady_clock::now();
  const CliRun r = RunCli({"--port", device->Path(), "restore", fifo}, [&](pid_t pid) { child = pid; });
  // This must come before the join: it wakes the watchdog at once, which then ends without killing
  // anything. Otherwise the join would last the full ten seconds and the watchdog would signal a
  // process that is already gone.
  ended.set_value();
  watchdog.join();
  // A run that hung and was killed by the watchdog took at least ten seconds, so it fails here as
  // well as on its exit code.
  EXPECT_LT(std::chrono::steady_clock::now() - started, 10s);
  EXPECT_EQ(r.code, 2) << r.err;
  EXPECT_NE(r.err.find("roura.json není obyčejný soubor"), std::string::npos) << r.err;
  EXPECT_TRUE(device->Lines().empty());
}

TEST_F(Cli, VerifyCatchesADeviceThatStoresAByteWrongly) {
  sim::Faults f;
  // The address counts within a bank. Slot 9 is the second slot of bank 1, so it starts at 32, its
  // message at 48, and byte 2 of the message is at 50.
  f.corrupt_address = 32 + 16 + 2;  // slot 9, message byte 2
  device->SetFaults(f);
  // --full: the message is as the slot holds it, so a diff-only write would send no byte.
  const CliRun r = Cmd({"write", "9", "--description", "Test", "--data", "F0 7E 7F 09 01 F7", "--verify", "--full"});
  EXPECT_EQ(r.code, 1);
  EXPECT_NE(r.err.find("Ověření slotu 9 selhalo: bajt 2 zprávy je 7E, zapsáno bylo 7F"), std::string::npos) << r.err;
  // A failed verification must still end the connection properly, so the end command is the last
  // line the device gets.
  EXPECT_EQ(device->Lines().back(), "E");
}

TEST_F(Cli, FailedBackupLeavesTheExistingFileUntouched) {
  const std::vector<LostDeviceCase> cases = LostDeviceCases();
  const auto file = dir / "keep.json";
  std::ofstream(file) << "the good backup";
  for (const auto& c : cases) {
    device->SetFaults(c.faults);
    const CliRun r = Cmd({"backup", file});
    EXPECT_EQ(r.code, 1) << c.why;
    // The read may break off at one of several addresses depending on the case, so any address the
    // case lists is accepted. The slot number and the reason have to match exactly.
    EXPECT_TRUE(std::any_of(c.addresses.begin(), c.addresses.end(), [&](int a) {
      return r.err.find("pelikor-cli: Čtení slotu 1 se nezdařilo na adrese " + std::to_string(a) + ": " + c.why +
                        "\n") != std::string::npos;
    })) << r.err;
    EXPECT_EQ(Slurp(file), "the good backup");
    // The target is the one entry allowed in the folder, so a temporary file left behind by the
    // failed backup would be caught here.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 1);
  }
}

TEST_F(Cli, DataSpellings) {
  const std::pair<std::string, std::vector<std::string>> ok[] = {
      {"F0F7", {" W16 240", " W17 247"}},
      {"f0 f7", {" W16 240", " W17 247"}},
      {"  F0 7e   7F f7 ", {" W16 240", " W17 126", " W18 127", " W19 247"}},
      // No message: the slot keeps its own (--full sends it again as it is).
      {"", {" W16 240", " W17 126", " W18 127", " W19 247"}},
  };
  // The order of the cases matters. The empty text comes last and resends what the case before it
  // left in slot 0, F0 7E 7F F7, so its four expected writes hold only after that case has run.
  for (const auto& [data, writes] : ok) {
    device->ClearRecord();
    // --full: every byte of the message is sent, whatever the slot holds.
    const CliRun r = Cmd({"write", "0", "--description", "x", "--data", data, "--full"});
    ASSERT_EQ(r.code, 0) << data << r.err;
    auto lines = device->Lines();
    std::vector<std::string> byte_writes;
    // Just the byte writes are compared; the characters of the description go out as lines
    // starting with P. Slot 0's message begins at address 16, so F0 as its first byte is the line
    // W16 240.
    for (const auto& l : lines)
      if (l.rfind(" W", 0) == 0) byte_writes.push_back(l);
    EXPECT_EQ(byte_writes, writes) << data;
  }
  device->ClearRecord();
  // The run of 34 F is 17 bytes, one more than a slot holds, and F0 41 lacks its F7. Two blanks
  // are refused although an empty text is accepted above: empty means no message given, blanks are
  // data without a byte.
  for (const std::string& bad :
       std::vector<std::string>{"F 0F7", "G1", "F0F", "F0-F7", std::string(34, 'F'), "F0 41", "  "}) {
    const CliRun r = Cmd({"write", "0", "--description", "x", "--data", bad});
    EXPECT_EQ(r.code, 2) << bad;
    EXPECT_NE(r.err.find("Data musí být"), std::string::npos) << r.err;
  }
  // A refusal comes before the port is used, so the device has not received a line from any of the
  // bad runs.
  EXPECT_TRUE(device->Lines().empty());
}

// The collection as a program: the default file under XDG_DATA_HOME, the
// exit codes, and a file it may not write (as nobody).
TEST_F(Cli, CollectionImportFindExportAndARefusedChange) {
  const fs::path lib = dir / "lib";
  fs::create_directories(lib / "Roland");
  // Two messages of six bytes back to back in one file. The import has to split them, and the
  // second is later found under the file's name with the number 2.
  const std::string two("\xF0\x41\x10\x42\x12\xF7\xF0\x7E\x7F\x09\x01\xF7", 12);
  std::ofstream(lib / "Roland" / "a.syx", std::ios::binary) << two;
  std::ofstream(lib / "bad.syx", std::ios::binary) << std::string("\xF0\x43", 2);
  const char* saved = std::getenv("XDG_DATA_HOME");
  // The value is copied because the pointer from getenv may no longer be valid once setenv has
  // run. Further down the pointer is only tested for null, to tell an unset variable from an empty
  // one.
  const std::string keep = saved ? saved : "";
  setenv("XDG_DATA_HOME", (dir / "data").c_str(), 1);
  const CliRun imported = RunCli({"collection", "import", lib.string()});
  EXPECT_EQ(imported.code, 2) << imported.err;  // a broken file, the rest added
  EXPECT_EQ(imported.out, "Přečteno souborů: 2, přidáno zpráv: 2, už ve sbírce: 0, příliš dlouhé: 0, vadné soubory: 1.\n");
  EXPECT_NE(imported.err.find("bad.syx: zpráva od bajtu 0 nekončí bajtem F7"), std::string::npos) << imported.err;
  const fs::path file = dir / "data" / "pelikor" / "sbirka.sqlite";
  EXPECT_TRUE(fs::exists(file));
  const CliRun found = RunCli({"collection", "find", "7e 7f", "--tag", "lib/Roland"});
  EXPECT_EQ(found.code, 0) << found.err;
  // The first field is the message's number in the collection. The tags come from the folders: the
  // imported folder itself gives lib and the subfolder gives lib/Roland.
  EXPECT_EQ(found.out, "2\ta 2\tlib, lib/Roland\tGM System On\tF0 7E 7F 09 01 F7\n");
  const CliRun exported = RunCli({"collection", "--collection", file.string(), "export", (dir / "o.syx").string()});
  EXPECT_EQ(exported.code, 0) << exported.err;
  // The export has to give back the bytes of the imported file exactly, in the order they came in,
  // and nothing of the broken file.
  EXPECT_EQ(Slurp(dir / "o.syx"), two);
  // Root may write a read-only file all the same, so the refusal can be tested as an ordinary user
  // only. A find must still work on the file that an import may not change.
  if (geteuid() != 0) {
    fs::permissions(file, fs::perms::owner_read);
    const CliRun refused = RunCli({"collection", "import", lib.string()});
    EXPECT_EQ(refused.code, 3);
    EXPECT_NE(refused.err.find("lze jen číst"), std::string::npos) << refused.err;
    EXPECT_EQ(RunCli({"collection", "find", "roland"}).code, 0);
  }
  // The variable belongs to the test process, and programs started later inherit it. The checks
  // above are EXPECTs, which do not leave the test, so this line is reached even when some of them
  // fail.
  if (saved) setenv("XDG_DATA_HOME", keep.c_str(), 1); else unsetenv("XDG_DATA_HOME");
}

// What an import met is all said: bytes passed over counted, a duplicate's
// second folder and name kept and shown, a folder that cannot be read
// named with the reason (as nobody: root reads it), exit 2 with the rest in.
TEST_F(Cli, CollectionImportSaysWhatItMetAndShowListsEveryOrigin) {
  const fs::path lib = dir / "lib2";
  fs::create_directories(lib / "Alfa");
  fs::create_directories(lib / "Beta");
  fs::create_directories(lib / "Zamčeno");
  const std::string gm("\xF0\x7E\x7F\x09\x01\xF7", 6);
  // The line feed after the message is the one byte outside any message that the summary must
  // count.
  std::ofstream(lib / "Alfa" / "gm on.syx", std::ios::binary) << gm << "\n";
  std::ofstream(lib / "Beta" / "GM reset.syx", std::ios::binary) << gm;
  std::ofstream(lib / "Zamčeno" / "x.syx", std::ios::binary) << std::string("\xF0\x43\xF7", 3);
  const bool nobody = geteuid() != 0;
  if (nobody) fs::permissions(lib / "Zamčeno", fs::perms::none);
  const std::string file = (dir / "s2.sqlite").string();
  const CliRun imported = RunCli({"collection", "--collection", file, "import", lib.string()});
  // The permissions come back right after the import and before any check, so that TearDown can
  // delete the folder whatever the checks say.
  if (nobody) fs::permissions(lib / "Zamčeno", fs::perms::owner_all);
  EXPECT_EQ(imported.code, nobody ? 2 : 0) << imported.err;
  // An ordinary user reads two files holding the same message: one added, one already there, one
  // unreadable folder. Root also reads the file in the closed folder, so it gets three files and
  // two messages added, and exits 0.
  EXPECT_EQ(imported.out, nobody ? "Přečteno souborů: 2, přidáno zpráv: 1, už ve sbírce: 1, příliš dlouhé: 0, vadné soubory: 0, "
                                   "přeskočeno bajtů mimo zprávy: 1, nečitelné složky: 1.\n"
                                 : "Přečteno souborů: 3, přidáno zpráv: 2, už ve sbírce: 1, příliš dlouhé: 0, vadné soubory: 0, "
                                   "přeskočeno bajtů mimo zprávy: 1.\n");
  if (nobody) {
    EXPECT_EQ(imported.err, "pelikor-cli: " + (lib / "Zamčeno").string() + ": složku nelze přečíst: přístup odepřen\n");
  }
  // The search word occurs in the name of the second file alone, and the tag is that file's
  // folder. The message is found through them but still listed under its first name, gm on.
  const CliRun found = RunCli({"collection", "--collection", file, "find", "reset", "--tag", "lib2/Beta"});
  EXPECT_EQ(found.code, 0) << found.err;
  EXPECT_EQ(found.out, "1\tgm on\tlib2, lib2/Alfa, lib2/Beta\tGM System On\tF0 7E 7F 09 01 F7\n");
  const CliRun shown = RunCli({"collection", "--collection", file, "show", "1"});
  EXPECT_EQ(shown.code, 0) << shown.err;
  EXPECT_NE(shown.out.find("Původ: soubor " + (lib / "Alfa" / "gm on.syx").string() + ", zpráva 0\n"
                           "Původ: soubor " + (lib / "Beta" / "GM reset.syx").string() + ", zpráva 0, pod názvem GM reset\n"),
            std::string::npos)
      << shown.out;
}

TEST_F(Cli, ExitCodes) {
  EXPECT_EQ(RunCli({"probe"}).code, 2);  // no --port
  EXPECT_EQ(Cmd({"read", "64"}).code, 2);
  EXPECT_EQ(Cmd({"backup", dir / "x.txt"}).code, 2);
  EXPECT_EQ(Cmd({"backup", dir / "x.json", "--slots", "5-2"}).code, 2);
  EXPECT_EQ(RunCli({"--port", dir / "missing", "probe"}).code, 1);
  // compare: 0 the same, 5 a difference, 1 the device, 2 the file.
  const auto json = dir / "c.json";
  ASSERT_EQ(Cmd({"backup", json, "--slots", "2"}).code, 0);
  // The backup was taken from this device a moment ago, so comparing must find nothing. The write
  // that follows changes slot 2, and the same file then gives code 5.
  EXPECT_EQ(Cmd({"compare", json}).code, 0);
  ASSERT_EQ(Cmd({"write", "2", "--description", "jiný", "--data", "F0 F7", "--no-undo"}).code, 0);
  const CliRun differs = Cmd({"compare", json});
  EXPECT_EQ(differs.code, 5) << differs.err;
  EXPECT_EQ(differs.out.rfind("Slot 2, popis: v zařízení „jiný            “, v souboru „Žluťoučký kůň   “\n", 0), 0u)
      << differs.out;
  EXPECT_EQ(RunCli({"--port", dir / "missing", "compare", json}).code, 1);
  EXPECT_EQ(Cmd({"compare", dir / "x.txt"}).code, 2);
  // The silent fault stays on for the rest of the test, so every check that needs an answering
  // device has to stand above it.
  sim::Faults f;
  f.silent = true;
  device->SetFaults(f);
  const CliRun r = Cmd({"probe"});
  EXPECT_EQ(r.code, 1);
  EXPECT_NE(r.err.find("neodpovídá"), std::string::npos);
  EXPECT_EQ(RunCli({"--help"}).code, 0);
}

TEST_F(Cli, InterruptStopsBetweenSlotsAndEndsTheConnection) {
  const auto file = dir / "all.json";
  const CliRun r = RunCli({"--port", device->Path(), "backup", file}, [&](pid_t pid) {
    // Waiting for a read command makes sure that the signal arrives while slots are being read.
    // Sent earlier, it could hit the program before the backup had begun.
    AwaitLineStarting(*device, " R");  // inside the first slot's reads
    kill(pid, SIGINT);
  });
  EXPECT_EQ(r.code, 4);  // a stop, told apart from a device that failed
  EXPECT_NE(r.err.find("Přerušeno: přečteno "), std::string::npos) << r.err;
  // A stopped backup leaves no file at all, so a part of the slots cannot be mistaken for a
  // complete backup.
  EXPECT_FALSE(fs::exists(file));
  const auto lines = device->Lines();
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ(lines.back(), "E");
  // It stopped between slots: the last slot read was read whole.
  EXPECT_EQ(lines[lines.size() - 2].rfind(" R", 0), 0u);
}

TEST_F(Cli, TermAndHangUpStopARestoreBetweenSlots) {
  // Three slots whose descriptions differ in every character: about 2 s each.
  const auto file = dir / "r.json";
  std::ofstream(file) << R"({"slots": [{"position": 0, "description": "AAAAAAAAAAAAAAAA", "message": "F0F7"},
                                       {"position": 1, "description": "BBBBBBBBBBBBBBBB", "message": "F0F7"},
                                       {"position": 2, "description": "CCCCCCCCCCCCCCCC", "message": "F0F7"}]})";
  for (const int sig : {SIGTERM, SIGHUP}) {
    // The first round leaves A in all of slot 0's description. Without a fresh memory the second
    // round would find nothing to change there and would send no character writes for slot 0 to
    // wait for.
    device->SetMemory(sim::ExampleMemory());
    // Character writes recorded in the first round would otherwise satisfy the wait at once, and
    // the second signal would be sent before its restore had started writing.
    device->ClearRecord();
    const CliRun r = RunCli({"--port", device->Path(), "restore", file}, [&, sig](pid_t pid) {
      AwaitLineStarting(*device, " P");  // inside slot 0's character writes
      kill(pid, sig);
    });
    EXPECT_EQ(r.code, 4) << sig;
    EXPECT_NE(r.err.find("Přerušeno: dokončeno 1 slot z 3; žádný slot nezůstal zapsán zčásti."), std::string::npos)
        << r.err;
    EXPECT_EQ(r.out, "");
    const auto m = device->MemorySnapshot();
    const auto example = sim::ExampleMemory();
    // The first 16 bytes of a slot are its description. Slot 0 must hold the new one in full and
    // slot 1, which starts at byte 32, still the old one: the stop falls between them.
    for (std::size_t k = 0; k < 16; ++k) {
      EXPECT_EQ(m[0][k], 'A') << "slot 0 written whole";
      EXPECT_EQ(m[0][32 + k], example[0][32 + k]) << "slot 1 untouched";
    }
    EXPECT_EQ(device->Lines().back(), "E");
  }
}

TEST_F(Cli, ABackupTargetThatCannotTakeAFileIsRefusedBeforeThePort) {
  fs::create_directories(dir / "ro");
  // The folder can be listed and entered but takes no new file, and it stays that way until the
  // last line of the test restores it.
  fs::permissions(dir / "ro", fs::perms::owner_read | fs::perms::owner_exec);
  std::ofstream(dir / "plain") << "a file, not a folder";
  fs::create_directories(dir / "folder.json");
  struct Case {
    fs::path file;
    std::string said;
  };
  std::vector<Case> cases = {
      {dir / "none" / "b.json", "Soubor " + (dir / "none" / "b.json").string() + " nelze zapsat: "},
      {dir / "plain" / "b.json", "Soubor " + (dir / "plain" / "b.json").string() + " nelze zapsat: "},
      // A folder of the kernel's, where even root makes no file.
      {"/proc/pelikor-b.json", "Soubor /proc/pelikor-b.json nelze zapsat: "},
      {dir / "folder.json", (dir / "folder.json").string() + " je složka, ne soubor."},
  };
  // Root may write into a read-only folder; anyone else may not.
  if (geteuid() != 0) cases.push_back({dir / "ro" / "b.json", "Soubor " + (dir / "ro" / "b.json").string() + " nelze zapsat: "});
  for (const Case& c : cases) {
    device->ClearRecord();
    const CliRun r = Cmd({"backup", c.file});
    // Code 3 says that the file is the trouble, apart from 1 for the device and 2 for bad input.
    EXPECT_EQ(r.code, 3) << c.file;
    EXPECT_NE(r.err.find("pelikor-cli: " + c.said), std::string::npos) << r.err;
    EXPECT_TRUE(device->Lines().empty()) << c.file << ": the port was opened";
  }
  EXPECT_TRUE(fs::is_empty(dir / "ro"));  // nothing left behind by the check
  fs::permissions(dir / "ro", fs::perms::owner_all);
}

TEST_F(Cli, ABackupThatCannotBeWrittenAfterReadingHasItsOwnCode) {
  // The folder goes while the slots are read: the check found it, the write does not.
  fs::create_directories(dir / "sub");
  const auto file = dir / "sub" / "b.json";
  const CliRun r = RunCli({"--port", device->Path(), "backup", file, "--slots", "0-1"}, [&](pid_t) {
    // Once the first read has arrived the check of the target is over and the reading goes on, so
    // the folder disappears exactly between the two. Two slots leave enough reading for the
    // removal to come in time.
    AwaitLineStarting(*device, " R");
    fs::remove_all(dir / "sub");
  });
  EXPECT_EQ(r.code, 3) << r.err;
  EXPECT_NE(r.err.find("pelikor-cli: Soubor " + file.string() + " nelze zapsat: "), std::string::npos) << r.err;
  EXPECT_EQ(device->Lines().back(), "E");
  // The program must not make the missing folder again in order to save its file.
  EXPECT_FALSE(fs::exists(dir / "sub"));
}

TEST_F(Cli, PositionsAreDecimalAndTheVersionIsTheProjects) {
  EXPECT_EQ(Cmd({"read", "0x10"}).code, 2);
  // A leading zero does not make the number octal: 010 is slot 10, not slot 8. The hexadecimal
  // spelling above is refused as bad input.
  const CliRun r = Cmd({"read", "010"});
  EXPECT_EQ(r.code, 0) << r.err;
  EXPECT_EQ(r.out.rfind("10\t", 0), 0u) << r.out;
  const CliRun v = RunCli({"--version"});
  EXPECT_EQ(v.code, 0);
  EXPECT_EQ(v.out, "pelikor-cli " + std::string(kVersion) + "\n");
}

TEST_F(Cli, BackupReplacesAPlantedLinkAndKeepsPermissions) {
  const auto victim = dir / "victim";
  std::ofstream(victim) << "precious";
  const auto file = dir / "b.syx";
  // The target name is a link to another file. A backup that wrote through it would overwrite that
  // file, so the link itself has to be replaced by a regular file.
  fs::create_symlink(victim, file);
  ASSERT_EQ(Cmd({"backup", file, "--slots", "0"}).code, 0);
  EXPECT_EQ(Slurp(victim), "precious");
  EXPECT_FALSE(fs::is_symlink(file));
  EXPECT_EQ(Slurp(file), std::string("\xF0\x7E\x7F\x09\x01\xF7", 6));
  // Owner read and write plus group read is set by hand, then the file is replaced by a second
  // backup. The new file must carry these permissions over, not the defaults of a newly created
  // one.
  fs::permissions(file, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
  ASSERT_EQ(Cmd({"backup", file, "--slots", "1"}).code, 0);
  EXPECT_EQ(fs::status(file).permissions() & fs::perms::all,
            fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
}

TEST_F(Cli, SyxRestoreLeavesDescriptions) {
  const auto file = dir / "m.syx";
  std::ofstream(file, std::ios::binary) << std::string("\xF0\x01\xF7", 3);
  const CliRun r = Cmd({"restore", file, "--slots", "9"});
  EXPECT_EQ(r.code, 0) << r.err;
  EXPECT_EQ(r.out, "Obnoveno: 1 slot (zapsáno 1, beze změny 0).\n");
  const auto m = device->MemorySnapshot();
  // Slot 9 starts at byte 32 of bank 1. A .syx file carries no descriptions, so the old text must
  // still be there, while byte 1 of the message, at 32 + 17, has changed from 7E to 01.
  EXPECT_EQ(std::string(m[1].begin() + 32, m[1].begin() + 37), "Popis");
  EXPECT_EQ(m[1][32 + 17], 0x01);
}

// The main commands with the device answering in each reply style.
using CliInStyle = InReplyStyle<Cli>;

TEST_P(CliInStyle, BackupsHoldTheSlotsAndRestoreThem) {
  const auto json = dir / "b.json";
  const auto syx = dir / "b.syx";
  const CliRun backup = Cmd({"backup", json, "--slots", "2,5,6,9"});
  ASSERT_EQ(backup.code, 0) << backup.err;
  EXPECT_EQ(backup.out, "Záloha uložena do " + json.string() + ": 4 sloty.\n");
  // One of the four slots gives no message for a .syx file, so the same list counts as four slots
  // in the JSON backup and as three messages here.
  const CliRun messages = Cmd({"backup", syx, "--slots", "2,5,6,9"});
  ASSERT_EQ(messages.code, 0) << messages.err;
  EXPECT_EQ(messages.out, "Záloha uložena do " + syx.string() + ": 3 zprávy.\n");
  EXPECT_EQ(Slurp(syx), StyledSyx());

  // Onto other contents (slot 2 the same), verified, so read once more in the style.
  device->SetMemory(sim::ExampleMemory());
  const CliRun restore = Cmd({"restore", json});
  EXPECT_EQ(restore.code, 0) << restore.err;
  EXPECT_EQ(restore.out, "Obnoveno: 4 sloty (zapsáno 3, beze změny 1).\n");
  EXPECT_EQ(device->MemorySnapshot(), WithSlots(sim::ExampleMemory(), StyledSlots()));
}

TEST_P(CliInStyle, SyxRestoreWriteAndReadLeaveAndShowTheSlot) {
  const auto syx = dir / "r.syx";
  // Nine bytes: a message of three for slot 5 and one of six for slot 6. The length is given
  // explicitly so that the string is taken as bytes, not as text up to a NUL.
  std::ofstream(syx, std::ios::binary) << std::string("\xF0\x01\xF7\xF0\x7E\x7F\x06\x01\xF7", 9);
  const CliRun restore = Cmd({"restore", syx, "--slots", "5-6"});
  EXPECT_EQ(restore.code, 0) << restore.err;
  EXPECT_EQ(restore.out, "Obnoveno: 2 sloty (zapsáno 2, beze změny 0).\n");
  const CliRun write = Cmd({"write", "9", "--description", "R: 240<48>", "--data", "F0 00 64 F7"});
  EXPECT_EQ(write.code, 0) << write.err;
  EXPECT_EQ(write.out, "Slot 9 zapsán a ověřen.\n");
  auto expected = WithSlots(sim::ExampleMemory(), StyledSlots());
  // Just the bytes up to the F7 are replaced in the expected memory. Whatever stood behind them in
  // the slot stays, so a write that cleared the rest of the message would fail the comparison.
  std::copy_n("\xF0\x01\xF7", 3, SlotAt(expected, 5) + 16);
  std::copy_n("\xF0\x7E\x7F\x06\x01\xF7", 6, SlotAt(expected, 6) + 16);
  // Ten characters padded with six blanks make the 16 of the description, and four message bytes
  // make 20. The count is needed because the message contains a zero byte.
  std::copy_n("R: 240<48>      \xF0\x00\x64\xF7", 20, SlotAt(expected, 9));
  EXPECT_EQ(device->MemorySnapshot(), expected);

  // In F0 00 64 F7 the 00 opens a manufacturer ID of three bytes, but one byte follows before the
  // F7, hence the incomplete ID in the last field.
  const std::pair<std::string, std::string> reads[] = {
      {"9", "9\tR: 240<48>      \tF00064F7\tneúplné ID výrobce\n"},
      {"5", "5\t048240 R:  9<48>\tF001F7\tSequential Circuits\n"},
      {"6", "6\tB= 009          \tF07E7F0601F7\tIdentity Request\n"},
      {"2", "2\tŽluťoučký kůň   \tF04110421240007F0041F7\tRoland\n"},
  };
  for (const auto& [position, line] : reads) {
    const CliRun r = Cmd({"read", position});
    EXPECT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(r.out, line);
  }
}

TEST_P(CliInStyle, SyxRestoreOntoMoreSlotsThanMessagesNamesTheEmptyOnesAndWritesNothing) {
  const auto syx = dir / "two.syx";
  std::ofstream(syx, std::ios::binary) << std::string("\xF0\x01\xF7\xF0\x02\xF7", 6);
  const auto before = device->MemorySnapshot();
  const CliRun r = Cmd({"restore", syx, "--slots", "4,5,7-9"});
  EXPECT_EQ(r.code, 2);
  // Two messages would fill slots 4 and 5, which leaves 7 to 9 of the list empty. The whole
  // restore is refused then, and not even the two that have a message are written.
  EXPECT_EQ(r.err, "pelikor-cli: Soubor " + syx.string() +
                       " obsahuje méně zpráv (2) než vybraných slotů (5); na sloty 7-9 by žádná nezbyla, a tak se nic "
                       "nezapsalo. Vyberte tolik slotů, kolik je v souboru zpráv (--slots).\n");
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(device->MemorySnapshot(), before);

  // Without a list the messages fill the slots from 0 on, as many as there are.
  const CliRun all = Cmd({"restore", syx});
  EXPECT_EQ(all.code, 0) << all.err;
  EXPECT_EQ(all.out, "Obnoveno: 2 sloty (zapsáno 2, beze změny 0).\n");
  auto expected = before;
  std::copy_n("\xF0\x01\xF7", 3, SlotAt(expected, 0) + 16);
  std::copy_n("\xF0\x02\xF7", 3, SlotAt(expected, 1) + 16);
  EXPECT_EQ(device->MemorySnapshot(), expected);
}

TEST_P(CliInStyle, AStrayByteBeforeRepliesFailsTheBackupInsteadOfFillingIt) {
  sim::Faults f;
  // X is the byte 58 in hexadecimal. It stands before a reply, so reading address 0 as a character
  // gives 58 while reading it as a byte gives 07, and this disagreement is how the shift is
  // noticed.
  f.garbage = "X";
  InStyle(f);
  const auto file = dir / "b.json";
  const CliRun r = Cmd({"backup", file, "--slots", "0-1"});
  EXPECT_EQ(r.code, 1);
  EXPECT_NE(r.err.find("pelikor-cli: Čtení slotu 0 se nezdařilo na adrese 0: čtení znaku dalo bajt 58, čtení bajtu "
                       "07; odpovědi zařízení jsou posunuté, nejspíš o bajt navíc před každou z nich.\n"),
            std::string::npos)
      << r.err;
  EXPECT_EQ(r.out, "");
  EXPECT_FALSE(fs::exists(file));
}

INSTANTIATE_TEST_SUITE_P(Replies, CliInStyle, ::testing::ValuesIn(sim::kReplyStyles), StyleName);

}  // namespace
}  // namespace pelikor::testing

namespace pelikor::testing {
namespace {

// ports needs no --port; PELIKOR_PORT_SCRIPT stands for the system's list.
TEST_F(Cli, PortsListsWithoutAPortAndProbesOnlyWhenAsked) {
  const fs::path script = dir / "ports.txt";
  std::ofstream(script) << "plug " << device->Path() << ";vendor=FTDI;product=FT232R USB UART;serial=A50285BI\n";
  ::setenv("PELIKOR_PORT_SCRIPT", script.c_str(), 1);
  const CliRun listed = RunCli({"ports"});
  const CliRun json = RunCli({"ports", "--json"});
  // This check has to stand before the run with --probe, which does send to the device. The raw
  // bytes are looked at, so even a fragment without a line end would count.
  EXPECT_EQ(device->ReceivedBytes(), "");
  const CliRun probed = RunCli({"ports", "--probe"});
  ::setenv("PELIKOR_PORT_SCRIPT", (dir / "missing").c_str(), 1);
  const CliRun unreadable = RunCli({"ports"});
  ::unsetenv("PELIKOR_PORT_SCRIPT");

  EXPECT_EQ(listed.code, 0) << listed.err;
  EXPECT_EQ(listed.out.substr(0, listed.out.find('\n')).rfind("PORT", 0), 0u) << listed.out;
  EXPECT_NE(listed.out.find(device->Path()), std::string::npos) << listed.out;
  EXPECT_NE(listed.out.find("FTDI FT232R USB UART (A50285BI)"), std::string::npos);
  EXPECT_EQ(json.code, 0) << json.err;
  EXPECT_NE(json.out.find("\"port\": \"" + device->Path() + "\""), std::string::npos) << json.out;
  EXPECT_EQ(probed.code, 0) << probed.err;
  EXPECT_NE(probed.out.find("pozdrav: Pelikor SysEx paměť 64×32 B, verze 1.0"), std::string::npos) << probed.out;
  // Of the four runs just the one with --probe talked to the device, and it sent the same two
  // lines as the probe command.
  EXPECT_EQ(device->Lines(), (std::vector<std::string>{"", "E"}));
  EXPECT_EQ(unreadable.code, 1);
  EXPECT_NE(unreadable.err.find("Skript portů " + (dir / "missing").string() + " nelze otevřít"), std::string::npos)
      << unreadable.err;
}

}  // namespace
}  // namespace pelikor::testing

namespace pelikor::testing {
namespace {

// An emulator or terminal program that holds its line with the exclusive
// mode alone, no lock: root's open gets through that mode, and must still
// leave the line to its holder, as an ordinary user's open is made to.
TEST_F(Cli, APortHeldInExclusiveModeAloneIsRefusedBeforeAnyByte) {
  UniqueFd holder(::open(device->DevicePath().c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK));
  ASSERT_TRUE(holder);
  // Exclusive mode makes further opens of the terminal fail for ordinary users but not for a
  // process with administrator rights. Such a process has to ask for the mode itself to learn that
  // the line is taken.
  ASSERT_EQ(::ioctl(holder.get(), TIOCEXCL), 0);
  const fs::path script = dir / "ports.txt";
  std::ofstream(script) << "plug " << device->DevicePath() << "\n";
  ::setenv("PELIKOR_PORT_SCRIPT", script.c_str(), 1);
  const CliRun probed = RunCli({"ports", "--probe"});
  ::unsetenv("PELIKOR_PORT_SCRIPT");
  const CliRun probe = Cmd({"probe"});
  const CliRun read = Cmd({"read", "0"});

  EXPECT_EQ(probe.code, 1);
  EXPECT_NE(probe.err.find("Port právě používá jiný program."), std::string::npos) << probe.err;
  EXPECT_EQ(read.code, 1);
  EXPECT_NE(read.err.find("Port právě používá jiný program."), std::string::npos) << read.err;
  EXPECT_NE(probed.out.find("drží jiný program (nezkoušeno)"), std::string::npos) << probed.out;
  EXPECT_EQ(device->ReceivedBytes(), "") << "the holder's line got bytes of ours";
  // Starting from 0 makes the check below fail if the query does not fill the value in. A run that
  // cleared the mode on its way out would also leave 0 here.
  int still = 0;
  EXPECT_EQ(::ioctl(holder.get(), TIOCGEXCL, &still), 0);
  EXPECT_NE(still, 0) << "the holder's exclusive mode was taken away";

  // The mode belongs to the terminal, not to this descriptor, and can outlast its closing while
  // the terminal stays open elsewhere. It is switched off before the holder goes, so that the last
  // probe can get in.
  ASSERT_EQ(::ioctl(holder.get(), TIOCNXCL), 0);
  holder.reset();
  EXPECT_EQ(Cmd({"probe"}).code, 0);
}

// What the device sends is shown, never acted on: a description that would
// clear the screen and break its line stays one line of four fields.
TEST_F(Cli, TheDevicesTextReachesTheTerminalEscaped) {
  auto memory = sim::ExampleMemory();
  // The text has 11 characters, among them an escape, a line feed and a tab, and is padded with
  // five blanks to 16.
  sim::PutSlot(memory, 5, "\x1B[2J\nAhoj\tx", {0xF0, 0x7E, 0xF7});
  device->SetMemory(memory);
  const CliRun read = Cmd({"read", "5"});
  EXPECT_EQ(read.code, 0) << read.err;
  EXPECT_EQ(read.out.rfind("5\t\\x1B[2J\\nAhoj\\tx     \tF07EF7\t", 0), 0u) << read.out;
  // The one line feed and the three tabs counted here are the program's own separators. Those in
  // the description must appear as a backslash and a letter and so do not add to the counts.
  EXPECT_EQ(std::count(read.out.begin(), read.out.end(), '\n'), 1) << read.out;
  EXPECT_EQ(std::count(read.out.begin(), read.out.end(), '\t'), 3) << read.out;

  sim::Faults greeting;
  // The reply to the empty line is the greeting. It holds a terminal sequence for setting the
  // window title, which must come out as visible text, with exit code 0 as for any greeting.
  greeting.replies[""] = "\x1B]0;PWNED\x07Pelikor";
  device->SetFaults(greeting);
  const CliRun probe = Cmd({"probe"});
  EXPECT_EQ(probe.code, 0) << probe.err;
  EXPECT_EQ(probe.out, "\\x1B]0;PWNED\\x07Pelikor\n");
}

// A flood that never makes a line is not a silent device: said as what it
// is, with its first bytes; a silent one is still said as silent.
TEST_F(Cli, AProbeThatGetsBytesButNoLineSaysSo) {
  sim::Faults flood;
  // The reply has 70000 bytes and no line end, so the program has to give up without a complete
  // line and quote just the start of what came, followed by an ellipsis.
  flood.replies[""] = std::string(70000, 'x');
  device->SetFaults(flood);
  const CliRun flooded = Cmd({"probe"});
  EXPECT_EQ(flooded.code, 1);
  EXPECT_NE(flooded.err.find("Port " + device->Path() + " odpovídá, ale ne jako zařízení: xxxxxxxxxxxxxxxx…"),
            std::string::npos)
      << flooded.err;
  // A new set of faults is built, so the flood is not carried over and the second probe meets a
  // device that sends nothing.
  sim::Faults silent;
  silent.silent = true;
  device->SetFaults(silent);
  const CliRun quiet = Cmd({"probe"});
  EXPECT_EQ(quiet.code, 1);
  EXPECT_NE(quiet.err.find("Port " + device->Path() + " je otevřen, ale zařízení neodpovídá."), std::string::npos)
      << quiet.err;
}

}  // namespace
}  // namespace pelikor::testing
