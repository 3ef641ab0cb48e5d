/*
 * Checks how message text turns into bytes two characters at a time, and that a pair which does
 * not convert is named in the ConversionError.
 */
#include "slots/slot_contents.h"

#include <gtest/gtest.h>

#include "core/str_to_int.h"

namespace pelikor {
namespace {

using Bytes = std::vector<unsigned char>;

TEST(MessageBytes, PairsToBytes) {
  const std::pair<std::string, Bytes> cases[] = {
      {"", {}},       {"F", {}},         {"F0F", {0xF0}},        {"F0F7", {0xF0, 0xF7}},
      {"f0f7", {0xF0, 0xF7}}, {"1234", {0x12, 0x34}}, {"F0G", {0xF0}},  // the odd last character is never looked at
      {std::string(32, 'F'), Bytes(16, 0xFF)}};
  for (const auto& [text, bytes] : cases) EXPECT_EQ(MessageBytes(text), bytes) << text;
}

TEST(MessageBytes, BadPairNamesItself) {
  // The text is cut into pairs without skipping blanks: F0 F7 gives F0, then a blank with F, which
  // fails. The literal is split before the 1 so that the hex escape does not swallow it.
  const std::pair<std::string, std::string> cases[] = {
      {"G1F7", "'$G1' is not a valid integer value"},
      {"F0 F7", "'$ F' is not a valid integer value"},
      {"F0+1", "'$+1' is not a valid integer value"},
      {"0x12", "'$0x' is not a valid integer value"},
      {std::string("1\0", 2), std::string("'$1") + '\0' + "' is not a valid integer value"},
      {"\xF8" "1", "'$\xF8" "1' is not a valid integer value"}};
  for (const auto& [text, message] : cases) {
    try {
      (void)MessageBytes(text);
      // Non-fatal, so the remaining rows still run.
      ADD_FAILURE() << text;
    } catch (const ConversionError& e) {
      EXPECT_EQ(e.message(), message);
    }
  }
}

}  // namespace
}  // namespace pelikor
