// The simulator itself: its memory file, and pelikor-sim as a program.

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "flows/connect_flow.h"
#include "tests/support/fake_ui.h"
#include "tests/support/program_path.h"
#include "tests/support/sim_fixture.h"

namespace pelikor::testing {
namespace {

namespace fs = std::filesystem;

fs::path TempPath(const std::string& name) {
  return fs::temp_directory_path() / ("pelikor-sim-test-" + std::to_string(getpid()) + "-" + name);
}

std::string Slurp(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST(SimulatorMemory, SurvivesARestart) {
  const auto file = TempPath("memory.bin");
  fs::remove(file);
  {
    auto device = StartSim({.link = {}, .memory_file = file, .faults = {}});
    ASSERT_TRUE(device);
    TBlockSerial serial;
    ASSERT_TRUE(serial.Connect(device->Path()).ok());
    ASSERT_TRUE(serial.SendString(CommandLine::BankSelect(3).bytes() + CommandLine::ByteWrite(200, 42).bytes()).ok());
    AwaitLines(*device, 2);
  }
  EXPECT_EQ(fs::file_size(file), 2048u);
  auto again = StartSim({.link = {}, .memory_file = file, .faults = {}});
  ASSERT_TRUE(again);
  EXPECT_EQ(again->MemorySnapshot()[3][200], 42);
  fs::remove(file);
}

TEST(SimulatorMemory, DamagedFileIsRefusedAndLeftAlone) {
  const auto file = TempPath("damaged.bin");
  std::ofstream(file) << "not a memory image";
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
    _exit(127);
  }
  close(out[1]);
  std::string first;
  char c;
  while (read(out[0], &c, 1) == 1 && c != '\n') first += c;
  EXPECT_EQ(first.rfind("/dev/pts/", 0), 0u) << first;
  EXPECT_EQ(fs::read_symlink(link), first);

  DeviceLink device_link;
  FakeUi ui;
  ui.boxes[Box::kPort] = link.string();
  EXPECT_EQ(ConnectDevice(device_link, ui), ConnectResult::kConnected);
  EXPECT_EQ(ui.events, std::vector<std::string>{"reply:" + sim::DeviceModel::Greeting()});

  kill(pid, SIGTERM);
  int status = 0;
  waitpid(pid, &status, 0);
  close(out[0]);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  EXPECT_FALSE(fs::exists(fs::symlink_status(link)));
}

}  // namespace
}  // namespace pelikor::testing
