#include "device/line_assembler.h"

#include <gtest/gtest.h>

#include <vector>

namespace pelikor {
namespace {

std::vector<std::string> Lines(LineAssembler& a) {
  std::vector<std::string> out;
  while (auto l = a.TakeLine()) out.push_back(*l);
  return out;
}

TEST(LineAssembler, CrLfSplitAcrossPieces) {
  LineAssembler a(1024);
  a.Append("abc\r");
  EXPECT_EQ(a.TakeLine(), std::nullopt);
  a.Append("\ndef");
  EXPECT_EQ(a.TakeLine(), "abc");
  EXPECT_EQ(a.TakeLine(), std::nullopt);
  EXPECT_EQ(a.bytes(), "def");
}

TEST(LineAssembler, OnlyTheExactPairEndsALine) {
  LineAssembler a(1024);
  a.Append("a\rb\nc\n\r\r\r\n\r\n");
  EXPECT_EQ(Lines(a), (std::vector<std::string>{"a\rb\nc\n\r\r", ""}));
  EXPECT_TRUE(a.empty());
}

TEST(LineAssembler, DropsTheOldestBytesBeyondItsLimit) {
  LineAssembler a(8);
  a.Append("0123456789");
  EXPECT_EQ(a.bytes(), "23456789");
  a.Append("\r");
  a.Append("\n");
  EXPECT_EQ(a.TakeLine(), "456789");
}

}  // namespace
}  // namespace pelikor
