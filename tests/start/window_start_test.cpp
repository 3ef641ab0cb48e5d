// The start of the window programs: what each says without a display, and the
// window icon the start sets.

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QApplication>
#include <QIcon>

#include <string>

#include "start/window_start.h"
#include "tests/support/program_path.h"

namespace {

struct Said {
  int code = -1;
  std::string err;
};

// Runs program with no display and no Qt platform in its environment.
Said RunWithoutDisplay(const char* program) {
  int err[2];
  if (pipe(err) != 0) return {};
  const pid_t pid = fork();
  if (pid == 0) {
    unsetenv("DISPLAY");
    unsetenv("WAYLAND_DISPLAY");
    unsetenv("QT_QPA_PLATFORM");
    dup2(err[1], 2);
    close(err[0]);
    execl(program, program, static_cast<char*>(nullptr));
    _exit(127);
  }
  close(err[1]);
  Said s;
  char buf[4096];
  for (ssize_t n; (n = read(err[0], buf, sizeof buf)) > 0;) s.err.append(buf, static_cast<std::size_t>(n));
  close(err[0]);
  int status = 0;
  waitpid(pid, &status, 0);
  s.code = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  return s;
}

struct NoDisplayCase {
  const char* program;
  const char* said;
};

TEST(WindowStart, WithoutDisplayEachProgramNamesItselfAndHowToStartIt) {
  const NoDisplayCase cases[] = {
      {pelikor::testing::ProgramPath("PELIKOR", PELIKOR),
       "pelikor: není k dispozici žádný displej (DISPLAY ani WAYLAND_DISPLAY nejsou nastaveny); "
       "spusťte jej v grafickém sezení, nebo pod virtuálním displejem: xvfb-run -a ./run\n"},
      {pelikor::testing::ProgramPath("PELIKOR_KNIHOVNA", PELIKOR_KNIHOVNA),
       "pelikor-knihovna: není k dispozici žádný displej (DISPLAY ani WAYLAND_DISPLAY nejsou nastaveny); "
       "spusťte jej v grafickém sezení, nebo pod virtuálním displejem: xvfb-run -a ./run --knihovna\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.program);
    const Said s = RunWithoutDisplay(c.program);
    EXPECT_EQ(s.code, 1);
    EXPECT_EQ(s.err, c.said);
  }
}

// The icons are linked in from a static library, where an unreferenced
// resource would be left out without a word.
TEST(WindowStart, SetsTheProgramsWindowIcon) {
  ASSERT_STREQ(std::getenv("QT_QPA_PLATFORM"), "offscreen");
  int argc = 1;
  char name[] = "window_start_test";
  char* argv[] = {name, nullptr};
  const auto app = StartWindowProgram({"pelikor", "xvfb-run -a ./run", ":/icons/pelikor.png"}, argc, argv);
  ASSERT_TRUE(app);
  // A QIcon of a file that is not there is not null; only its pixmap tells.
  EXPECT_FALSE(QApplication::windowIcon().pixmap(48).isNull());
  EXPECT_EQ(PortArgument(), QString());
}

}  // namespace
