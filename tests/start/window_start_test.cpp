// The start of the window programs: what each says without a display, and the
// window icon the start sets.

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QApplication>
#include <QIcon>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "core/version.h"
#include "start/window_start.h"
#include "tests/support/program_path.h"

using namespace pelikor::start;

namespace {

struct Said {
  int code = -1;
  std::string out, err;
};

// Runs program (with args) with no display and no Qt platform in its environment.
Said RunWithoutDisplay(const char* program, const std::vector<const char*>& args = {}) {
  int out[2], err[2];
  if (pipe(out) != 0) return {};
  if (pipe(err) != 0) return {};
  const pid_t pid = fork();
  if (pid == 0) {
    unsetenv("DISPLAY");
    unsetenv("WAYLAND_DISPLAY");
    unsetenv("QT_QPA_PLATFORM");
    dup2(out[1], 1);
    dup2(err[1], 2);
    close(out[0]);
    close(err[0]);
    std::vector<char*> argv{const_cast<char*>(program)};
    for (const char* a : args) argv.push_back(const_cast<char*>(a));
    argv.push_back(nullptr);
    execv(program, argv.data());
    _exit(127);
  }
  close(out[1]);
  close(err[1]);
  Said s;
  char buf[4096];
  // The answers are short: standard error cannot fill its pipe meanwhile.
  for (ssize_t n; (n = read(out[0], buf, sizeof buf)) > 0;) s.out.append(buf, static_cast<std::size_t>(n));
  for (ssize_t n; (n = read(err[0], buf, sizeof buf)) > 0;) s.err.append(buf, static_cast<std::size_t>(n));
  close(out[0]);
  close(err[0]);
  int status = 0;
  waitpid(pid, &status, 0);
  s.code = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  return s;
}

struct NoDisplayCase {
  const char* program;
  std::vector<const char*> args;
  std::string start_again;  // after the program as it was started
};

// The hint starts the program again as it was started: an installed one by
// its name, one of a build tree by its path (here the test's), with its
// arguments, quoted for the shell where they need it.
TEST(WindowStart, WithoutDisplayEachProgramNamesItselfAndHowToStartIt) {
  const char* pelikor = pelikor::testing::ProgramPath("PELIKOR", PELIKOR);
  const char* knihovna = pelikor::testing::ProgramPath("PELIKOR_KNIHOVNA", PELIKOR_KNIHOVNA);
  const NoDisplayCase cases[] = {
      {pelikor, {}, ""},
      {knihovna, {}, ""},
      {knihovna, {"--port", "/dev/ttyUSB0", "zvuky.syx"}, " --port /dev/ttyUSB0 zvuky.syx"},
      {pelikor, {"/tmp/můj port", "it's"}, " '/tmp/můj port' 'it'\\''s'"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.program);
    const std::string name = std::filesystem::path(c.program).filename().string();
    const Said s = RunWithoutDisplay(c.program, c.args);
    EXPECT_EQ(s.code, 1);
    EXPECT_EQ(s.err, name +
                         ": není k dispozici žádný displej (DISPLAY ani WAYLAND_DISPLAY nejsou nastaveny); "
                         "spusťte jej v grafickém sezení, nebo pod virtuálním displejem: xvfb-run -a " +
                         std::string(c.program) + c.start_again + "\n");
  }
}

// --help and --version need no display, and no window comes up for them.
TEST(WindowStart, HelpAndVersionAnswerWithoutADisplayInCzech) {
  const char* pelikor = pelikor::testing::ProgramPath("PELIKOR", PELIKOR);
  const char* knihovna = pelikor::testing::ProgramPath("PELIKOR_KNIHOVNA", PELIKOR_KNIHOVNA);
  for (const char* program : {pelikor, knihovna}) {
    const std::string name = std::filesystem::path(program).filename().string();
    for (const char* ask : {"--help", "-h"}) {
      SCOPED_TRACE(name + " " + ask);
      const Said s = RunWithoutDisplay(program, {ask});
      EXPECT_EQ(s.code, 0);
      EXPECT_EQ(s.out.rfind("Použití: " + name + " ", 0), 0u) << s.out;
      EXPECT_NE(s.out.find("--version  "), std::string::npos) << s.out;
      EXPECT_EQ(s.err, "");
    }
    SCOPED_TRACE(name + " --version");
    const Said s = RunWithoutDisplay(program, {"/dev/ttyUSB0", "--version"});
    EXPECT_EQ(s.code, 0);
    EXPECT_EQ(s.out, name + " " + std::string(pelikor::kVersion) + "\n");
    EXPECT_EQ(s.err, "");
  }
}

// Whether the process has a handler of its own for sig (its SigCgt mask).
bool Catches(pid_t pid, int sig) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  for (std::string line; std::getline(status, line);)
    if (line.rfind("SigCgt:", 0) == 0) return (std::stoull(line.substr(7), nullptr, 16) >> (sig - 1)) & 1;
  return false;
}

// Each window program, sent SIGTERM or SIGHUP, ends as a closed one does:
// with exit code 0, not killed by the signal.
TEST(WindowStart, TermAndHangUpEndEachProgramAsAClose) {
  const auto state = std::filesystem::temp_directory_path() / ("pelikor-quit-test-" + std::to_string(getpid()));
  std::filesystem::create_directories(state);
  for (const char* program : {pelikor::testing::ProgramPath("PELIKOR", PELIKOR),
                              pelikor::testing::ProgramPath("PELIKOR_KNIHOVNA", PELIKOR_KNIHOVNA)}) {
    for (const int sig : {SIGTERM, SIGHUP}) {
      SCOPED_TRACE(std::string(program) + " " + std::to_string(sig));
      const pid_t pid = fork();
      if (pid == 0) {
        // No recovery file of the user's is offered to this run, and the
        // user's settings and collection are neither read nor written.
        setenv("XDG_STATE_HOME", state.c_str(), 1);
        setenv("XDG_CONFIG_HOME", (state / "config").c_str(), 1);
        setenv("XDG_DATA_HOME", (state / "data").c_str(), 1);
        execl(program, program, "/dev/null", static_cast<char*>(nullptr));
        _exit(127);
      }
      ASSERT_GT(pid, 0);
      using Clock = std::chrono::steady_clock;
      auto until = Clock::now() + std::chrono::seconds(20);
      while (!Catches(pid, sig) && Clock::now() < until) std::this_thread::sleep_for(std::chrono::milliseconds(5));
      EXPECT_TRUE(Catches(pid, sig)) << "no handler for the signal";
      kill(pid, sig);
      int status = 0;
      until = Clock::now() + std::chrono::seconds(10);
      pid_t ended = 0;
      while ((ended = waitpid(pid, &status, WNOHANG)) == 0 && Clock::now() < until)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
      if (ended == 0) {
        kill(pid, SIGKILL);
        waitpid(pid, &status, 0);
        ADD_FAILURE() << "still running 10 s after the signal";
        continue;
      }
      ASSERT_TRUE(WIFEXITED(status)) << "killed by signal " << WTERMSIG(status);
      EXPECT_EQ(WEXITSTATUS(status), 0);
    }
  }
  std::filesystem::remove_all(state);
}

// The icons are linked in from a static library, where an unreferenced
// resource would be left out without a word.
TEST(WindowStart, SetsTheProgramsWindowIcon) {
  ASSERT_STREQ(std::getenv("QT_QPA_PLATFORM"), "offscreen");
  int argc = 1;
  char name[] = "window_start_test";
  char* argv[] = {name, nullptr};
  const auto app = StartWindowProgram({"pelikor", ":/icons/pelikor.png"}, argc, argv);
  ASSERT_TRUE(app);
  // A QIcon of a file that is not there is not null; only its pixmap tells.
  EXPECT_FALSE(QApplication::windowIcon().pixmap(48).isNull());
  EXPECT_EQ(PortArgument(), QString());
}

}  // namespace
