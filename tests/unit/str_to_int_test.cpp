/*
 * Pins the text-to-integer rules from both sides: one table of texts that convert and one of texts
 * that throw, each row a test of its own.
 */
#include "core/str_to_int.h"

#include <gtest/gtest.h>

#include <string>

namespace pelikor {
namespace {

struct Converts {
  std::string text;
  int value;
};

class StrToIntConverts : public ::testing::TestWithParam<Converts> {};

TEST_P(StrToIntConverts, GivesValue) { EXPECT_EQ(StrToInt(GetParam().text), GetParam().value); }

// Leading blanks and one sign are taken, a $, x or 0x prefix means hex, and a NUL after a digit
// ends the number. The lowest int is written as -2147483647 - 1 because 2147483648 alone does not
// fit an int.
INSTANTIATE_TEST_SUITE_P(
    Rules, StrToIntConverts,
    ::testing::Values(Converts{"0", 0}, Converts{"63", 63}, Converts{"042", 42}, Converts{"  7", 7},
                      Converts{"+5", 5}, Converts{"-01", -1}, Converts{" -12", -12}, Converts{"$F7", 247},
                      Converts{"$f7", 247}, Converts{"x1A", 26}, Converts{"X1a", 26}, Converts{"0x10", 16},
                      Converts{"0XfF", 255}, Converts{"-$10", -16}, Converts{"$00", 0},
                      Converts{std::string("12\0abc", 6), 12}, Converts{std::string("$F\0!", 4), 15},
                      Converts{"2147483647", 2147483647}, Converts{"-2147483648", -2147483647 - 1}));

class StrToIntFails : public ::testing::TestWithParam<std::string> {};

TEST_P(StrToIntFails, NamesTheWholeText) {
  const std::string& text = GetParam();
  try {
    (void)StrToInt(text);
    FAIL() << "converted '" << text << "'";
  } catch (const ConversionError& e) {
    EXPECT_EQ(e.message(), "'" + text + "' is not a valid integer value");
  }
}

// Blanks may lead but not trail, and a NUL with no digit before it fails. The literal is split
// after \0 so that the 5 is not read as part of the octal escape.
INSTANTIATE_TEST_SUITE_P(Rules, StrToIntFails,
                         ::testing::Values("", " ", "   ", "7  ", "1 2", "+", "-", "+-1", "--1", "$", "0x", "x",
                                           "$G1", "$ F", "$+1", "12a", "a12", "0x1G", "1.5", "\t1", "$$1",
                                           std::string("\0", 1), std::string(" \0" "5", 3), "\xF8",
                                           "2147483648", "-2147483649", "$100000000"));

}  // namespace
}  // namespace pelikor
