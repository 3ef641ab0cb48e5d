#include "midi/sysex_check.h"

#include <gtest/gtest.h>

#include <vector>

namespace pelikor::midi {
namespace {

using Bytes = std::vector<std::uint8_t>;

TEST(IsWholeSysex, OnlyOneWholeMessageWithinTheLength) {
  const std::pair<Bytes, bool> cases[] = {
      {{0xF0, 0xF7}, true},
      {{0xF0, 0x7E, 0x7F, 0x09, 0x01, 0xF7}, true},
      {{}, false},
      {{0xF0}, false},
      {{0xF0, 0x7E}, false},                    // no F7
      {{0x7E, 0xF7}, false},                    // no F0
      {{0xF0, 0x90, 0x40, 0xF7}, false},        // a status byte inside
      {{0xF0, 0xF7, 0xF0, 0xF7}, false},        // two messages
      {{0xF0, 0x01, 0xF7, 0x00}, false},        // a byte after the F7
      {{0x90, 0x40, 0x7F}, false},              // a whole message, but no SysEx
  };
  for (const auto& [bytes, whole] : cases) EXPECT_EQ(IsWholeSysex(bytes, 16), whole) << ::testing::PrintToString(bytes);

  Bytes sixteen(16, 0x00);
  sixteen.front() = 0xF0;
  sixteen.back() = 0xF7;
  EXPECT_TRUE(IsWholeSysex(sixteen, 16));
  EXPECT_FALSE(IsWholeSysex(sixteen, 15));
}

}  // namespace
}  // namespace pelikor::midi
