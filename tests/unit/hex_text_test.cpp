/*
 * Checks the number formatting: upper-case hex of at least two digits, and plain decimal.
 */
#include "core/hex_text.h"

#include <gtest/gtest.h>

namespace pelikor {
namespace {

TEST(HexText, UpperCaseAtLeastTwoDigits) {
  // Two digits are a minimum, so 256 gives 100 uncut. Negative values show their 32-bit two's
  // complement: -16 is FFFFFFF0.
  const std::pair<int, const char*> cases[] = {{0, "00"},   {7, "07"},   {9, "09"},         {126, "7E"},
                                               {240, "F0"}, {247, "F7"}, {255, "FF"},       {256, "100"},
                                               {300, "12C"}, {-1, "FFFFFFFF"}, {-16, "FFFFFFF0"}};
  for (const auto& [value, text] : cases) EXPECT_EQ(HexText(value), text) << value;
}

TEST(DecimalText, NoSignNoFilling) {
  EXPECT_EQ(DecimalText(0), "0");
  EXPECT_EQ(DecimalText(9), "9");
  EXPECT_EQ(DecimalText(255), "255");
}

}  // namespace
}  // namespace pelikor
