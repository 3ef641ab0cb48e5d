// The Windows build under Wine: its unit tests, its serial port against the
// simulator, and pelikor-cli.exe against the Linux pelikor-cli, command by
// command, with the simulator's received bytes compared byte for byte.
//
// One Wine prefix, made fresh in a temporary folder, serves the whole run.
// COM7 (the companion's) and COM6 (the window's, its port box's start text)
// are mapped to fixed links in that folder through Wine's port registry
// (HKLM\Software\Wine\Ports); each test points a link at its own simulator.
// Windows are drawn by Wine's null display driver: no X server is needed.

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>
#include <thread>
#include <tuple>

#include "sim/simulated_device.h"
#include "tests/support/program_path.h"
#include "tests/support/styled_slots.h"
#include "tests/support/window_cases.h"
#include "wording/messages.h"

namespace pelikor::testing {
namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;

// The Windows programs and the Linux companion, or their copies (ProgramPath).
fs::path WindowsBin() { return ProgramPath("PELIKOR_WINDOWS_BIN", PELIKOR_WINDOWS_BIN); }
std::string LinuxCli() { return ProgramPath("PELIKOR_CLI", PELIKOR_CLI); }

struct ProgramRun {
  int code = -1;  // -1: did not end in time, and was killed
  std::string out, err;
};

std::string Slurp(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// What a program printed, as the other system's build would: Windows' C
// library ends lines with CR LF, trace lines begin with their own times, and
// the port has each system's name.
std::string Comparable(std::string s, const std::string& port) {
  std::erase(s, '\r');
  static const std::regex kTraceTime(R"(^ *[0-9]+ ms )", std::regex::multiline);
  s = std::regex_replace(s, kTraceTime, "");
  for (std::size_t at; (at = s.find(port)) != std::string::npos;) s.replace(at, port.size(), "PORT");
  return s;
}

// Whether done() comes true within limit, asked every 10 ms.
template <typename Done>
bool PollFor(std::chrono::seconds limit, Done done) {
  const auto until = std::chrono::steady_clock::now() + limit;
  while (!done()) {
    if (std::chrono::steady_clock::now() >= until) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds{10});
  }
  return true;
}

// The Wine prefix and everything else of the run, under one temporary folder.
class WineEnvironment : public ::testing::Environment {
 public:
  static WineEnvironment* instance;

  void SetUp() override {
    std::string root_template = (fs::temp_directory_path() / "pelikor-wine-XXXXXX").string();
    ASSERT_NE(::mkdtemp(root_template.data()), nullptr);
    root = root_template;
    fs::create_directories(root / "home");
    fs::create_directories(root / "tmp");
    // Every Wine program of the run sees these: no display, no Mono or Gecko
    // installers, no debug chatter, a home and a temporary folder (where the
    // server keeps its socket) of its own, all gone with root.
    ::setenv("WINEPREFIX", (root / "prefix").c_str(), 1);
    ::setenv("HOME", (root / "home").c_str(), 1);
    ::setenv("TMPDIR", (root / "tmp").c_str(), 1);
    ::setenv("WINEDEBUG", "-all", 1);
    ::setenv("WINEDLLOVERRIDES", "mscoree,mshtml=", 1);
    ::unsetenv("DISPLAY");
    ::unsetenv("WAYLAND_DISPLAY");
    const auto started = std::chrono::steady_clock::now();
    ProgramRun boot = Prepare({PELIKOR_WINE, "wineboot", "-i"}, 300s);
    ASSERT_EQ(boot.code, 0) << boot.err;
    // wineboot returns before its helpers are done with the new prefix.
    (void)Start({PELIKOR_WINESERVER, "-w"}, 120s);
    // The two ports and the null display in one import: each Wine start in a
    // prefix this new is a chance for a transient start failure. Wine reads
    // the file from the root, the programs' working folder.
    const fs::path settings = root / "settings.reg";
    std::ofstream(settings) << "REGEDIT4\n\n[HKEY_LOCAL_MACHINE\\Software\\Wine\\Ports]\n"
                            << "\"COM7\"=\"" << PortLink().string() << "\"\n"
                            << "\"COM6\"=\"" << WindowPortLink().string() << "\"\n\n"
                            << "[HKEY_CURRENT_USER\\Software\\Wine\\Drivers]\n\"Graphics\"=\"null\"\n";
    ProgramRun reg = Prepare({PELIKOR_WINE, "reg", "import", settings.filename().string()}, 120s);
    ASSERT_EQ(reg.code, 0) << reg.out << reg.err;
    // The ports are read when Wine starts: a new server from here on, kept
    // running so that each program after it starts quickly.
    (void)Start({PELIKOR_WINESERVER, "-w"}, 120s);
    ASSERT_EQ(Start({PELIKOR_WINESERVER, "-p"}, 60s).code, 0);
    // Wine's mount manager makes the ports' links in dosdevices only once the
    // first program after the import has started its services, and not before
    // that program runs: a test's program would race it for COM7.
    ProgramRun first = Prepare({PELIKOR_WINE, "cmd", "/c", "exit"}, 120s);
    ASSERT_EQ(first.code, 0) << first.out << first.err;
    for (const auto& [device, link] : {std::pair{"com7", PortLink()}, std::pair{"com6", WindowPortLink()}})
      ASSERT_TRUE(PollFor(60s, [&] {
        std::error_code ec;
        return fs::read_symlink(root / "prefix" / "dosdevices" / device, ec) == link;
      })) << device << " is not mapped to " << link;
    std::fprintf(stderr, "Wine prefix ready in %.1f s\n",
                 std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count());
  }

  void TearDown() override {
    if (root.empty()) return;
    (void)Start({PELIKOR_WINESERVER, "-k"}, 60s);
    (void)Start({PELIKOR_WINESERVER, "-w"}, 60s);
    std::error_code ignored;
    fs::remove_all(root, ignored);
  }

  [[nodiscard]] fs::path PortLink() const { return root / "com7"; }
  [[nodiscard]] fs::path WindowPortLink() const { return root / "com6"; }

  // A program started by Spawn; its output goes to files, since Wine's helper
  // processes may hold a pipe open long after the program ended.
  struct Running {
    pid_t pid = -1;
    fs::path out, err;
  };

  // Starts argv in cwd (the root when empty).
  Running Spawn(const std::vector<std::string>& argv, const fs::path& cwd = {}) {
    const std::string n = std::to_string(++runs_);
    Running r{-1, root / ("run" + n + ".out"), root / ("run" + n + ".err")};
    r.pid = ::fork();
    if (r.pid == 0) {
      const int in = ::open("/dev/null", O_RDONLY);
      const int o = ::open(r.out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
      const int e = ::open(r.err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
      if (in < 0 || o < 0 || e < 0 || ::dup2(in, 0) < 0 || ::dup2(o, 1) < 0 || ::dup2(e, 2) < 0) ::_exit(126);
      if (::chdir((cwd.empty() ? root : cwd).c_str()) != 0) ::_exit(126);
      std::vector<char*> args;
      for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
      args.push_back(nullptr);
      ::execv(args[0], args.data());
      ::_exit(127);
    }
    return r;
  }

  // Waits for a spawned program to end; one still running at the limit is killed.
  ProgramRun Wait(const Running& running, std::chrono::seconds limit) {
    ProgramRun r;
    const auto deadline = std::chrono::steady_clock::now() + limit;
    int status = 0;
    for (;;) {
      const pid_t done = ::waitpid(running.pid, &status, WNOHANG);
      if (done == running.pid) {
        r.code = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        break;
      }
      if (done < 0 || std::chrono::steady_clock::now() >= deadline) {
        ::kill(running.pid, SIGKILL);
        (void)::waitpid(running.pid, &status, 0);
        break;
      }
      std::this_thread::sleep_for(10ms);
    }
    r.out = Slurp(running.out);
    r.err = Slurp(running.err);
    fs::remove(running.out);
    fs::remove(running.err);
    return r;
  }

  ProgramRun Start(const std::vector<std::string>& argv, std::chrono::seconds limit, const fs::path& cwd = {}) {
    return Wait(Spawn(argv, cwd), limit);
  }

  // A set-up step, tried up to three times: a Wine program started while a
  // new prefix's server is still settling may fail once ("ShellExecuteEx
  // failed: Internal error") and then succeed.
  ProgramRun Prepare(const std::vector<std::string>& argv, std::chrono::seconds limit) {
    constexpr int kTries = 3;
    ProgramRun r = Start(argv, limit);
    for (int tried = 1; r.code != 0 && tried < kTries; ++tried) {
      std::fprintf(stderr, "Wine set-up step %s ended with %d, trying again: %s%s\n", argv[1].c_str(), r.code,
                   r.out.c_str(), r.err.c_str());
      (void)Start({PELIKOR_WINESERVER, "-w"}, 120s);
      r = Start(argv, limit);
    }
    return r;
  }

  fs::path root;

 private:
  int runs_ = 0;
};

WineEnvironment* WineEnvironment::instance = nullptr;

WineEnvironment& Wine() { return *WineEnvironment::instance; }

ProgramRun RunWindows(const std::string& program, std::vector<std::string> args, const fs::path& cwd = {},
               std::chrono::seconds limit = 120s) {
  args.insert(args.begin(), {PELIKOR_WINE, (WindowsBin() / program).string()});
  return Wine().Start(args, limit, cwd);
}

// A simulator behind COM7 (or behind link).
std::unique_ptr<sim::SimulatedDevice> StartOnCom7(const sim::Faults& faults = {}, const fs::path& link = {}) {
  sim::SimulatedDevice::Options o;
  o.link = (link.empty() ? Wine().PortLink() : link).string();
  o.faults = faults;
  auto d = sim::SimulatedDevice::Start(o);
  if (!d) {
    ADD_FAILURE() << d.error().what;
    return nullptr;
  }
  return std::move(d).value();
}

// --- the platform-independent tests, built for Windows ---

class WindowsTests : public ::testing::TestWithParam<std::string> {};

TEST_P(WindowsTests, PassUnderWine) {
  const ProgramRun r = RunWindows(GetParam() + ".exe", {});
  EXPECT_EQ(r.code, 0) << r.out << r.err;
  EXPECT_NE(r.out.find("[  PASSED  ]"), std::string::npos) << r.out;
  EXPECT_EQ(r.out.find("[  FAILED  ]"), std::string::npos) << r.out;
}

INSTANTIATE_TEST_SUITE_P(Programs, WindowsTests, ::testing::Values("unit_tests", "wording_tests", "backup_tests", "resource_tests"));

// --- the Windows serial port, one suite per way the simulator behaves ---

struct PortCase {
  std::string suite;
  sim::Faults faults;
};

void PrintTo(const PortCase& c, std::ostream* os) { *os << c.suite; }

class WindowsSerialPort : public ::testing::TestWithParam<PortCase> {};

TEST_P(WindowsSerialPort, AgainstTheSimulator) {
  auto device = StartOnCom7(GetParam().faults);
  ASSERT_TRUE(device);
  const ProgramRun r = RunWindows("serial_port_win32_tests.exe", {"--gtest_filter=" + GetParam().suite + ".*"});
  EXPECT_EQ(r.code, 0) << r.out << r.err;
  EXPECT_NE(r.out.find("[  PASSED  ]"), std::string::npos) << r.out;
}

template <typename Set>
sim::Faults With(Set set) {
  sim::Faults f;
  set(f);
  return f;
}

INSTANTIATE_TEST_SUITE_P(
    Faults, WindowsSerialPort,
    ::testing::Values(PortCase{"Answering", {}}, PortCase{"Silent", With([](auto& f) { f.silent = true; })},
                      PortCase{"Trickling", With([](auto& f) {
                                 f.pieces = 4;
                                 f.piece_gap = 80ms;
                               })},
                      PortCase{"Streaming", With([](auto& f) { f.stream = true; })},
                      PortCase{"Deaf", With([](auto& f) { f.deaf = true; })},
                      PortCase{"HangingUp", With([](auto& f) { f.hangup_after = 1; })}),
    [](const auto& info) { return info.param.suite; });

// --- pelikor-cli.exe and pelikor-cli: the same commands, the same wire ---

struct CompanionCase {
  std::string name;
  std::vector<std::string> args;
  std::vector<std::string> files;  // written by the command, compared too
  sim::Faults faults;
  std::vector<std::string> said;   // in what the Windows build says, besides the same as Linux
};

void PrintTo(const CompanionCase& c, std::ostream* os) { *os << c.name; }

struct CompanionRun {
  ProgramRun run;
  std::string received;  // every byte the simulator got
  sim::Memory memory;
  std::vector<std::string> files;
};

// Small backups for the restores, the same in both folders.
constexpr std::string_view kRestoreInput = R"({"slots": [
  {"position": 1, "description": "Obnova ř", "message": "F0 43 10 F7"},
  {"position": 12, "description": "Dvanáct", "message": "F07E7F0901F7"}]})";

CompanionRun RunCompanion(bool windows, const CompanionCase& c, const fs::path& dir) {
  fs::create_directories(dir);
  std::ofstream(dir / "restore.json", std::ios::binary) << kRestoreInput;
  std::ofstream(dir / "restore.syx", std::ios::binary) << "\xF0\x43\x10\xF7\xF0\x7E\x01\xF7";
  std::unique_ptr<sim::SimulatedDevice> device;
  if (windows) {
    device = StartOnCom7(c.faults);
  } else {
    sim::SimulatedDevice::Options o;
    o.faults = c.faults;
    auto started = sim::SimulatedDevice::Start(o);
    if (started)
      device = std::move(started).value();
    else
      ADD_FAILURE() << started.error().what;
  }
  if (!device) return {};
  const std::string port = windows ? "COM7" : device->Path();
  std::vector<std::string> args = {"--port", port};
  args.insert(args.end(), c.args.begin(), c.args.end());
  CompanionRun r;
  if (windows) {
    r.run = RunWindows("pelikor-cli.exe", args, dir);
  } else {
    args.insert(args.begin(), LinuxCli());
    r.run = Wine().Start(args, 120s, dir);
  }
  r.run.out = Comparable(r.run.out, port);
  r.run.err = Comparable(r.run.err, port);
  r.received = device->ReceivedBytes();
  r.memory = device->MemorySnapshot();
  for (const auto& f : c.files) r.files.push_back(Slurp(dir / f));
  return r;
}

// A case, with the device answering reads in a reply style.
class WindowsCompanion : public ::testing::TestWithParam<std::tuple<CompanionCase, sim::ReplyStyleInfo>> {};

TEST_P(WindowsCompanion, SendsWhatTheLinuxCompanionSends) {
  const auto& [command, style] = GetParam();
  CompanionCase c = command;
  c.faults.style = style.style;
  const fs::path dir = Wine().root / ("companion-" + c.name + "-" + std::string(style.name));
  const CompanionRun linux_run = RunCompanion(false, c, dir / "linux");
  const CompanionRun windows_run = RunCompanion(true, c, dir / "windows");
  EXPECT_FALSE(linux_run.received.empty());
  EXPECT_EQ(windows_run.received, linux_run.received);
  EXPECT_EQ(windows_run.run.code, linux_run.run.code) << windows_run.run.err;
  EXPECT_EQ(windows_run.run.out, linux_run.run.out);
  EXPECT_EQ(windows_run.run.err, linux_run.run.err);
  EXPECT_EQ(windows_run.memory, linux_run.memory);
  EXPECT_EQ(windows_run.files, linux_run.files);
  for (const auto& said : c.said) EXPECT_NE(windows_run.run.err.find(said), std::string::npos) << windows_run.run.err;
}

std::string CaseName(const ::testing::TestParamInfo<WindowsCompanion::ParamType>& info) {
  return std::get<0>(info.param).name + "_" + std::string(std::get<1>(info.param).name);
}

// The commands that read slots, in every reply style.
INSTANTIATE_TEST_SUITE_P(
    Commands, WindowsCompanion,
    ::testing::Combine(
        ::testing::Values(
            CompanionCase{"read", {"read", "2"}, {}, {}, {}},
            // A Czech description: the Windows argument goes through the wide command line.
            CompanionCase{
                "write", {"write", "5", "--description", "Smyčce ř", "--data", "F0 7E 7F 09 01 F7"}, {}, {}, {}},
            CompanionCase{
                "write_full", {"write", "6", "--description", "Žluť", "--data", "F0F7", "--full"}, {}, {}, {}},
            CompanionCase{"backup_json", {"backup", "b.json", "--slots", "0-3,9"}, {"b.json"}, {}, {}},
            CompanionCase{"backup_syx", {"backup", "b.syx", "--slots", "0-9"}, {"b.syx"}, {}, {}},
            CompanionCase{"restore", {"restore", "restore.json"}, {}, {}, {}},
            CompanionCase{"restore_syx", {"restore", "restore.syx", "--slots", "16-17"}, {}, {}, {}},
            CompanionCase{"stray_byte",
                          {"backup", "b.json", "--slots", "0-1"},
                          {},
                          With([](auto& f) { f.garbage = "X"; }),
                          {"odpovědi zařízení jsou posunuté"}}),
        ::testing::ValuesIn(sim::kReplyStyles)),
    CaseName);

// What does not depend on the replies' layout, once.
INSTANTIATE_TEST_SUITE_P(
    Connection, WindowsCompanion,
    ::testing::Combine(::testing::Values(CompanionCase{"probe", {"--trace", "probe"}, {}, {}, {}},
                                         CompanionCase{"silent_device",
                                                       {"read", "2"},
                                                       {},
                                                       With([](auto& f) { f.silent = true; }),
                                                       {"neodpovídá"}},
                                         CompanionCase{"silent_after",
                                                       {"backup", "b.json"},
                                                       {},
                                                       With([](auto& f) { f.silent_after = 40; }),
                                                       {"na adrese 46: Zařízení neodpovídá."}}),
                       ::testing::Values(sim::kReplyStyles[0])),
    CaseName);

// A hang-up's timing decides which command is the last one through, so the
// two programs are not compared byte for byte: each must say the port is gone.
TEST(WindowsCompanionHangUp, SaysThePortIsGoneNotThatTheDeviceIsSilent) {
  const CompanionCase c{"hangup_after", {"backup", "b.json"}, {}, With([](auto& f) { f.hangup_after = 40; }), {}};
  const fs::path dir = Wine().root / "companion-hangup";
  for (const bool windows : {false, true}) {
    const CompanionRun r = RunCompanion(windows, c, dir / (windows ? "windows" : "linux"));
    EXPECT_EQ(r.run.code, 1) << windows;
    EXPECT_NE(r.run.err.find("Port přestal fungovat: zařízení bylo odpojeno, nebo port zmizel."), std::string::npos)
        << windows << "\n" << r.run.err;
    EXPECT_EQ(r.run.err.find("Zařízení neodpovídá."), std::string::npos) << windows << "\n" << r.run.err;
    EXPECT_FALSE(fs::exists(dir / (windows ? "windows" : "linux") / "b.json"));
  }
}

// Ctrl+C reaches a console program under Wine as SIGINT does: the backup
// stops after the slot it is in, the end command still goes out, and no file
// is written.
TEST(WindowsCompanionStop, CtrlCStopsBetweenSlots) {
  auto device = StartOnCom7();
  ASSERT_TRUE(device);
  const fs::path dir = Wine().root / "companion-stop";
  fs::create_directories(dir);
  const auto running = Wine().Spawn({PELIKOR_WINE, (WindowsBin() / "pelikor-cli.exe").string(), "--port", "COM7",
                                     "backup", "stopped.json"},
                                    dir);
  // Some slots in (each a bank select, 16 character reads, the cross-check
  // and the message's bytes), well before the 64th.
  const auto give_up = std::chrono::steady_clock::now() + 60s;
  while (device->Lines().size() < 1 + 3 * 33 && std::chrono::steady_clock::now() < give_up)
    std::this_thread::sleep_for(20ms);
  ASSERT_EQ(::kill(running.pid, SIGINT), 0);
  const ProgramRun r = Wine().Wait(running, 120s);
  EXPECT_EQ(r.code, 4) << r.err;  // a stop, not a device failure
  EXPECT_NE(r.err.find(wording::msg::kStopping), std::string::npos) << r.err;
  EXPECT_FALSE(fs::exists(dir / "stopped.json"));
  const auto lines = device->Lines();
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ(lines.back(), "E");
}

// The COM ports Windows knows (here: Wine's mapping of COM7), listed without
// a byte sent, and probed when asked.
TEST(WindowsCompanionPorts, ListsTheMappedPortAndProbesItWhenAsked) {
  auto device = StartOnCom7();
  ASSERT_TRUE(device);
  const ProgramRun listed = RunWindows("pelikor-cli.exe", {"ports"});
  const ProgramRun json = RunWindows("pelikor-cli.exe", {"ports", "--json"});
  EXPECT_EQ(device->ReceivedBytes(), "");
  const ProgramRun probed = RunWindows("pelikor-cli.exe", {"ports", "--probe"});

  EXPECT_EQ(listed.code, 0) << listed.err;
  EXPECT_EQ(listed.out.rfind("PORT", 0), 0u) << listed.out;
  EXPECT_NE(listed.out.find("\nCOM7 "), std::string::npos) << listed.out;
  EXPECT_EQ(json.code, 0) << json.err;
  EXPECT_NE(json.out.find("\"port\": \"COM7\""), std::string::npos) << json.out;
  EXPECT_EQ(probed.code, 0) << probed.err;
  const std::string greeting = "pozdrav: Pelikor SysEx paměť 64×32 B, verze 1.0";
  const auto at = probed.out.find("\nCOM7 ");
  ASSERT_NE(at, std::string::npos) << probed.out;
  EXPECT_EQ(probed.out.compare(probed.out.find_first_not_of(' ', at + 6), greeting.size(), greeting), 0) << probed.out;
  EXPECT_EQ(device->Lines(), (std::vector<std::string>{"", "E"}));
}

// --- pelikor.exe, driven by window_win32_tests.exe ---

// The window as it opens, its spinner, and its boxes' title, with no device.
TEST(WindowsWindow, OpensAsDescribed) {
  const ProgramRun r = RunWindows("window_win32_tests.exe", {"--gtest_filter=Window.*"});
  EXPECT_EQ(r.code, 0) << r.out << r.err;
  EXPECT_NE(r.out.find("[  PASSED  ]"), std::string::npos) << r.out;
}

// A case of the window's table, with the device on COM6 answering in a reply style.
class WindowsWindowCases
    : public ::testing::TestWithParam<std::tuple<window_cases::Case, sim::ReplyStyleInfo>> {};

TEST_P(WindowsWindowCases, AsClicked) {
  const auto& [c, style] = GetParam();
  sim::Faults faults;
  faults.style = style.style;
  faults.silent = c.silent_device;
  auto device = StartOnCom7(faults, Wine().WindowPortLink());
  ASSERT_TRUE(device);
  const ProgramRun r =
      RunWindows("window_win32_tests.exe", {"--gtest_filter=Table/WindowCases.AsClicked/" + c.name}, {}, 300s);
  EXPECT_EQ(r.code, 0) << r.out << r.err;
  EXPECT_NE(r.out.find("[  PASSED  ] 1 test"), std::string::npos) << r.out;
  EXPECT_EQ(window_cases::MemoryMismatch(c, sim::ExampleMemory(), device->MemorySnapshot()), "");
}

INSTANTIATE_TEST_SUITE_P(Table, WindowsWindowCases,
                         ::testing::Combine(::testing::ValuesIn(window_cases::Cases()),
                                            ::testing::ValuesIn(sim::kReplyStyles)),
                         [](const auto& info) {
                           return std::get<0>(info.param).name + "_" + std::string(std::get<1>(info.param).name);
                         });

// --- pelikor-cli.exe on a console ---

// What a program started by `wine` in a UTF-8 terminal shows there: Wine's
// console draws the console's text onto the terminal, here a pseudo-terminal
// of 200 columns whose every byte is kept. Escape sequences and carriage
// returns are taken out, leaving the text as the user reads it.
ProgramRun RunOnConsole(const std::vector<std::string>& args, std::chrono::seconds limit = 120s) {
  ProgramRun r;
  int master = -1;
  winsize size{};
  size.ws_row = 50;
  size.ws_col = 200;
  const pid_t pid = ::forkpty(&master, nullptr, nullptr, &size);
  if (pid < 0) {
    ADD_FAILURE() << "forkpty failed";
    return r;
  }
  if (pid == 0) {
    ::setenv("LANG", "C.UTF-8", 1);
    ::setenv("LC_ALL", "C.UTF-8", 1);
    if (::chdir(Wine().root.c_str()) != 0) ::_exit(126);
    std::vector<std::string> argv = {PELIKOR_WINE, (WindowsBin() / "pelikor-cli.exe").string()};
    argv.insert(argv.end(), args.begin(), args.end());
    std::vector<char*> c_args;
    for (auto& a : argv) c_args.push_back(a.data());
    c_args.push_back(nullptr);
    ::execv(c_args[0], c_args.data());
    ::_exit(127);
  }
  // Read until the terminal closes (EIO), or, where Wine's helper processes
  // started by this run keep it open, until the program has ended and its
  // console has had a second to draw the rest.
  const auto deadline = std::chrono::steady_clock::now() + limit;
  std::string shown;
  int status = 0;
  bool ended = false;
  auto quiet_since = std::chrono::steady_clock::now();
  while (std::chrono::steady_clock::now() < deadline) {
    if (!ended && ::waitpid(pid, &status, WNOHANG) == pid) {
      ended = true;
      quiet_since = std::chrono::steady_clock::now();
    }
    if (ended && std::chrono::steady_clock::now() - quiet_since >= 1s) break;
    pollfd p{master, POLLIN, 0};
    const int ready = ::poll(&p, 1, 50);
    if (ready < 0) break;
    if (ready == 0) continue;
    char buf[4096];
    const ssize_t n = ::read(master, buf, sizeof buf);
    if (n <= 0) break;
    shown.append(buf, static_cast<std::size_t>(n));
    quiet_since = std::chrono::steady_clock::now();
  }
  // The terminal can close a moment before the program is reaped.
  while (!ended && std::chrono::steady_clock::now() < deadline) {
    ended = ::waitpid(pid, &status, WNOHANG) == pid;
    if (!ended) std::this_thread::sleep_for(10ms);
  }
  if (ended) {
    r.code = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  } else {
    ::kill(pid, SIGKILL);
    (void)::waitpid(pid, &status, 0);
  }
  ::close(master);
  static const std::regex kEscape("\x1b\\[[0-9;?]*[A-Za-z]|\x1b\\][^\x07]*\x07|\r");
  r.out = std::regex_replace(shown, kEscape, "");
  return r;
}

struct ConsoleCase {
  std::string name;
  std::vector<std::string> args;
  int code;
  std::vector<std::string> shown;      // texts the console shows
  std::vector<std::string> not_shown;  // nor any part of them
};

void PrintTo(const ConsoleCase& c, std::ostream* os) { *os << c.name; }

class WindowsConsole : public ::testing::TestWithParam<ConsoleCase> {};

// Czech on a console reads as Czech, on standard output and on standard
// error alike; the C runtime's bytes would come out as "pamÄÅ¥" there.
TEST_P(WindowsConsole, ShowsCzechAsCzech) {
  const ConsoleCase& c = GetParam();
  std::unique_ptr<sim::SimulatedDevice> device;
  if (std::find(c.args.begin(), c.args.end(), "COM7") != c.args.end()) {
    device = StartOnCom7();
    ASSERT_TRUE(device);
  }
  const ProgramRun r = RunOnConsole(c.args);
  EXPECT_EQ(r.code, c.code) << r.out;
  for (const auto& text : c.shown) EXPECT_NE(r.out.find(text), std::string::npos) << text << "\n---\n" << r.out;
  for (const auto& text : c.not_shown) EXPECT_EQ(r.out.find(text), std::string::npos) << text << "\n---\n" << r.out;
}

INSTANTIATE_TEST_SUITE_P(
    Output, WindowsConsole,
    ::testing::Values(
        // Standard output: the help, with the port a Windows user knows.
        ConsoleCase{"help",
                    {"--help"},
                    0,
                    {"Pozice jsou desítková čísla 0–63, seznam slotů např. 0-7,12.",
                     "  --port PORT                     sériový port zařízení: COM3, … (mimo ports a midi-ports povinný)",
                     "  4  práce byla přerušena (Ctrl+C, Ctrl+Break nebo zavření okna konzole)"},
                    {"/dev/tty", "SIGTERM", "SIGHUP"}},
        // Standard error: MIDI, which this build has not got.
        ConsoleCase{"midi", {"midi-ports"}, 1, {"pelikor-cli: " + std::string(wording::msg::kMidiNotBuiltIn)}, {"ALSA"}},
        // A result line with the device's Czech description.
        ConsoleCase{"read", {"--port", "COM7", "read", "2"}, 0, {"Žluťoučký kůň"}, {"Ĺ", "Ã"}}),
    [](const auto& info) { return info.param.name; });

}  // namespace
}  // namespace pelikor::testing

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  pelikor::testing::WineEnvironment::instance = new pelikor::testing::WineEnvironment;
  ::testing::AddGlobalTestEnvironment(pelikor::testing::WineEnvironment::instance);
  return RUN_ALL_TESTS();
}
