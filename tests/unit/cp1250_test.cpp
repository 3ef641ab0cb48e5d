/*
 * Checks conversion between UTF-8 and Windows-1250 both ways. The strict functions return nothing
 * for text they cannot convert whole, while the display variant puts a replacement character in
 * place of an undefined byte.
 */
#include "core/cp1250.h"

#include <gtest/gtest.h>

namespace pelikor {
namespace {

TEST(Cp1250, CzechLettersRoundTrip) {
  const std::string czech = "Žluťoučký kůň úpěl ďábelské ódy řŘ€";
  const auto bytes = Utf8ToCp1250(czech);
  ASSERT_TRUE(bytes);
  EXPECT_EQ(bytes->size(), 35u);  // one byte per character
  EXPECT_EQ(Utf8ToCp1250("ř"), std::string("\xF8"));
  EXPECT_EQ(Utf8ToCp1250("€"), std::string("\x80"));
  EXPECT_EQ(Cp1250ToUtf8(*bytes), czech);
}

TEST(Cp1250, CharacterItCannotHoldIsReported) {
  EXPECT_EQ(Utf8ToCp1250("ñandú"), std::nullopt);  // ñ is not in Windows-1250
  EXPECT_EQ(Utf8ToCp1250("Popis ♪"), std::nullopt);
  EXPECT_EQ(Utf8ToCp1250("\xC3"), std::nullopt);  // cut UTF-8
}

TEST(Cp1250, UndefinedBytesAreReportedAndShownAsReplacement) {
  EXPECT_EQ(Cp1250ToUtf8("a\x81z"), std::nullopt);
  // 81 has no character in Windows-1250 and becomes U+FFFD, which is EF BF BD in UTF-8.
  EXPECT_EQ(Cp1250ToUtf8ForDisplay("a\x81\xF8"), "a\xEF\xBF\xBDř");
  // The explicit length keeps the NUL, at which a plain literal would end.
  EXPECT_EQ(Cp1250ToUtf8ForDisplay(std::string("\0x", 2)), std::string("\0x", 2));
}

}  // namespace
}  // namespace pelikor
