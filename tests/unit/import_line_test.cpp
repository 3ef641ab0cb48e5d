// The import's progress line reaches a terminal only: never a file or a pipe
// that stderr was sent to.

#include "cli/import_line.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <stdlib.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <string>

namespace pelikor::cli {
namespace {

using namespace std::chrono_literals;

// What the terminal's other end has been sent, once it holds `expected` bytes
// (or nothing came for a second).
std::string Received(int master, std::size_t expected) {
  std::string got;
  char buf[256];
  pollfd p{master, POLLIN, 0};
  while (got.size() < expected && ::poll(&p, 1, 1000) == 1) {
    const auto n = ::read(master, buf, sizeof buf);
    if (n <= 0) break;
    got.append(buf, static_cast<std::size_t>(n));
  }
  return got;
}

void TwoFiles(std::FILE* out, std::chrono::milliseconds interval) {
  ImportLine line(out, interval);
  line.FileDone({1, 2, 0, 0}, "a.syx");
  line.FileDone({2, 3, 0, 0}, "b.syx");
}

TEST(ImportLine, IsWrittenToATerminalAndTakenAwayForTheReport) {
  const int master = ::posix_openpt(O_RDWR | O_NOCTTY);
  ASSERT_GE(master, 0);
  ASSERT_EQ(::grantpt(master), 0);
  ASSERT_EQ(::unlockpt(master), 0);
  std::FILE* terminal = std::fopen(::ptsname(master), "w");
  ASSERT_NE(terminal, nullptr);
  TwoFiles(terminal, 0ms);
  const std::string expected =
      "\rpřečteno souborů: 1, přidáno zpráv: 2\x1b[K\rpřečteno souborů: 2, přidáno zpráv: 3\x1b[K\r\x1b[K";
  EXPECT_EQ(Received(master, expected.size()), expected);
  // Within the interval nothing is shown, and nothing is taken away.
  TwoFiles(terminal, 1h);
  std::fputs("konec", terminal);
  std::fflush(terminal);
  EXPECT_EQ(Received(master, 5), "konec");
  std::fclose(terminal);
  ::close(master);
}

TEST(ImportLine, NeverReachesAFileOrAPipe) {
  std::FILE* file = std::tmpfile();
  ASSERT_NE(file, nullptr);
  TwoFiles(file, 0ms);
  EXPECT_EQ(std::ftell(file), 0L);
  std::fclose(file);
  int pipe_ends[2];
  ASSERT_EQ(::pipe(pipe_ends), 0);
  std::FILE* pipe = ::fdopen(pipe_ends[1], "w");
  ASSERT_NE(pipe, nullptr);
  TwoFiles(pipe, 0ms);
  std::fclose(pipe);
  char c;
  EXPECT_EQ(::read(pipe_ends[0], &c, 1), 0) << "something was written to the pipe";
  ::close(pipe_ends[0]);
}

}  // namespace
}  // namespace pelikor::cli
