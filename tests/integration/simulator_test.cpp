// The simulator itself: its memory file, and pelikor-sim as a program.

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "flows/connect_flow.h"
#include "tests/support/fake_ui.h"
#include "tests/support/program_path.h"
#include "tests/support/sim_fixture.h"

namespace pelikor::testing {
namespace {

namespace fs = std::filesystem;

// Checks the simulator in two ways: in-process, for what its memory file keeps and refuses, and as
// the program pelikor-sim, started with fork and exec and observed through a pipe, its exit status
// and the link it makes. Names from TempPath carry the process id, so test processes running at
// the same time do not share files. The memory tests remove their files at the end, while the link
// must be removed by the program itself.
fs::path TempPath(const std::string& name) {
  return fs::temp_directory_path() / ("pelikor-sim-test-" + std::to_string(getpid()) + "-" + name);
}

std::string Slurp(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST(SimulatorMemory, SurvivesARestart) {
  const auto file = TempPath("memory.bin");
  // A file left by an earlier run with the same process id would otherwise be loaded as the
  // starting memory.
  fs::remove(file);
  {
    auto device = StartSim({.link = {}, .memory_file = file, .faults = {}});
    ASSERT_TRUE(device);
    TBlockSerial serial;
    ASSERT_TRUE(serial.Connect(device->Path()).ok());
    ASSERT_TRUE(serial.SendString(CommandLine::BankSelect(3).bytes() + CommandLine::ByteWrite(200, 42).bytes()).ok());
    // Both commands must have arrived before the block ends and the simulator is destroyed, or the
    // write could be lost with it.
    AwaitLines(*device, 2);
  }
  // 64 slots of 32 bytes, or 8 banks of 256.
  EXPECT_EQ(fs::file_size(file), 2048u);
  auto again = StartSim({.link = {}, .memory_file = file, .faults = {}});
  ASSERT_TRUE(again);
  EXPECT_EQ(again->MemorySnapshot()[3][200], 42);
  fs::remove(file);
}

TEST(SimulatorMemory, DamagedFileIsRefusedAndLeftAlone) {
  const auto file = TempPath("damaged.bin");
  std::ofstream(file) << "not a memory image";
  // Started directly, as the test needs the error and not just a device that is absent.
  const auto started = sim::SimulatedDevice::Start({.link = {}, .memory_file = file, .faults = {}});
  ASSERT_FALSE(started);
  EXPECT_NE(started.error().what.find("damaged"), std::string::npos) << started.error().what;
  EXPECT_EQ(Slurp(file), "not a memory image");
  fs::remove(file);
}

TEST(SimulatorProgram, PrintsItsPathServesAndRemovesItsLinkOnTerminate) {
  const auto link = TempPath("link");
  const char* sim = ProgramPath("PELIKOR_SIM", PELIKOR_SIM);
  int out[2];
  ASSERT_EQ(pipe(out), 0);
  const pid_t pid = fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    dup2(out[1], 1);
    close(out[0]);
    execl(sim, sim, "--link", link.c_str(), static_cast<char*>(nullptr));
    // Reached only if exec failed. _exit skips the exit handlers and stream buffers copied from
    // the test process, which must not run or be flushed twice.
    _exit(127);
  }
  // With this copy of the write end open, a child that died before printing a line would leave the
  // read below waiting forever.
  close(out[1]);
  std::string first;
  char c;
  while (read(out[0], &c, 1) == 1 && c != '\n') first += c;
  EXPECT_EQ(first.rfind("/dev/pts/", 0), 0u) << first;
  EXPECT_EQ(fs::read_symlink(link), first);

  DeviceLink device_link;
  FakeUi ui;
  // Connecting through the link, not the printed path, shows that the link leads to a working
  // port.
  ui.boxes[Box::kPort] = link.string();
  EXPECT_EQ(ConnectDevice(device_link, ui), ConnectResult::kConnected);
  EXPECT_EQ(ui.events, std::vector<std::string>{"reply:" + sim::DeviceModel::Greeting()});

  kill(pid, SIGTERM);
  int status = 0;
  waitpid(pid, &status, 0);
  close(out[0]);
  // A normal exit with 0 means the program handled SIGTERM; a process killed by the signal would
  // fail WIFEXITED.
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  // symlink_status looks at the link itself. A plain exists follows it and would report a leftover
  // link as gone once its pseudo-terminal had vanished.
  EXPECT_FALSE(fs::exists(fs::symlink_status(link)));
}

// What pelikor-sim's standard error holds after args, and its exit code.
struct SimSaid {
  // Stays -1 if no pipe could be made, and is also the answer for a program ended by a signal.
  int code = -1;
  std::string err;
};

SimSaid RunSim(const std::vector<const char*>& args) {
  const char* sim = ProgramPath("PELIKOR_SIM", PELIKOR_SIM);
  int err[2];
  if (pipe(err) != 0) return {};
  const pid_t pid = fork();
  if (pid == 0) {
    dup2(err[1], 2);
    close(err[0]);
    std::vector<char*> argv{const_cast<char*>(sim)};
    for (const char* a : args) argv.push_back(const_cast<char*>(a));
    argv.push_back(nullptr);
    execv(sim, argv.data());
    _exit(127);
  }
  close(err[1]);
  SimSaid said;
  char buf[4096];
  // Read to the end before waiting: a child blocked on a full pipe would never exit, and waitpid
  // would never return.
  for (ssize_t n; (n = read(err[0], buf, sizeof buf)) > 0;) said.err.append(buf, static_cast<std::size_t>(n));
  close(err[0]);
  int status = 0;
  waitpid(pid, &status, 0);
  said.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return said;
}

struct UsageCase {
  std::vector<const char*> args;
  std::string said;  // the whole of standard error
};

// A bad command line is said in Czech, naming what is wrong, and the
// simulator does not start (CLI11's codes, 100 and up).
TEST(SimulatorProgram, SaysAWrongCommandLineInCzech) {
  const UsageCase cases[] = {
      {{"--slow", "99999"}, "pelikor-sim: chybná hodnota volby --slow; přehled voleb: pelikor-sim --help\n"},
      {{"--replies", "loud"}, "pelikor-sim: chybná hodnota volby --replies; přehled voleb: pelikor-sim --help\n"},
      {{"--nonsense"}, "pelikor-sim: neznámý argument: --nonsense; přehled voleb: pelikor-sim --help\n"},
      {{"--pieces"}, "pelikor-sim: chybná hodnota volby --pieces; přehled voleb: pelikor-sim --help\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.args.front());
    const SimSaid said = RunSim(c.args);
    // A failed exec gives 127, which passes this check too; the comparison of the text below tells
    // the two apart.
    EXPECT_GE(said.code, 100);
    EXPECT_EQ(said.err, c.said);
  }
}

}  // namespace
}  // namespace pelikor::testing
