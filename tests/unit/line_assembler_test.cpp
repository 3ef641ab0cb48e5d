/*
 * Checks how received pieces are joined and cut into lines at CR LF. Append takes a piece of any
 * size, TakeLine hands out finished lines in order, and bytes() shows the unfinished rest. A line
 * past the limit given to the constructor is thrown away up to its end.
 */
#include "device/line_assembler.h"

#include <gtest/gtest.h>

#include <vector>

namespace pelikor {
namespace {

// Takes lines until none is finished; an unfinished rest stays in the assembler.
std::vector<std::string> Lines(LineAssembler& a) {
  std::vector<std::string> out;
  while (auto l = a.TakeLine()) out.push_back(*l);
  return out;
}

TEST(LineAssembler, CrLfSplitAcrossPieces) {
  LineAssembler a(1024);
  (void)a.Append("abc\r");
  EXPECT_EQ(a.TakeLine(), std::nullopt);
  (void)a.Append("\ndef");
  EXPECT_EQ(a.TakeLine(), "abc");
  EXPECT_EQ(a.TakeLine(), std::nullopt);
  EXPECT_EQ(a.bytes(), "def");
}

// Of the three CRs in a row only the last has an LF after it, so the first two belong to the line.
// The closing pair then ends an empty line, which counts as a line.
TEST(LineAssembler, OnlyTheExactPairEndsALine) {
  LineAssembler a(1024);
  (void)a.Append("a\rb\nc\n\r\r\r\n\r\n");
  EXPECT_EQ(Lines(a), (std::vector<std::string>{"a\rb\nc\n\r\r", ""}));
  EXPECT_TRUE(a.empty());
}

TEST(LineAssembler, LineOverTheLimitIsDroppedUpToItsEnd) {
  struct Case {
    const char* what;
    std::vector<std::string> pieces;
    std::vector<std::string> lines;
    std::string rest;
  };
  const Case cases[] = {
      {"runaway, then its end and a good line", {"0123456789", "ab\r\nok\r\n"}, {"ok"}, ""},
      {"its CR and LF in two pieces", {"0123456789\r", "\nok\r\n"}, {"ok"}, ""},
      {"a lone CR in the runaway does not end it", {"0123456789\r", "x\r\nok\r\n"}, {"ok"}, ""},
      {"lines before it stay", {"fine\r\n0123456789", "\r\nok\r\n"}, {"fine", "ok"}, ""},
      {"whole in one piece", {"0123456789\r\nok\r\npart"}, {"ok"}, "part"},
      {"exactly the limit is a line", {"01234567\r\n"}, {"01234567"}, ""},
  };
  for (const auto& c : cases) {
    // With a limit of 8 the ten digits run over, while 01234567 just fits.
    LineAssembler a(8);
    for (const auto& p : c.pieces) (void)a.Append(p);
    EXPECT_EQ(Lines(a), c.lines) << c.what;
    EXPECT_EQ(a.bytes(), c.rest) << c.what;
  }
}

TEST(LineAssembler, SaysWhenALineRanPastTheLimit) {
  LineAssembler a(8);
  EXPECT_FALSE(a.Append("01234567"));
  // The ninth byte crosses the limit. Append reports it then, and the CR LF that follows ends the
  // discarding without a second report.
  EXPECT_TRUE(a.Append("8"));
  EXPECT_TRUE(a.discarding());
  EXPECT_FALSE(a.Append("\r\n"));
  EXPECT_FALSE(a.discarding());
}

}  // namespace
}  // namespace pelikor
