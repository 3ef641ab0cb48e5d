#include "core/result.h"

#include <gtest/gtest.h>

#include <string>

namespace pelikor {
namespace {

Result<void, std::string> Step(bool fail) {
  if (fail) return Fail(std::string("nelze"));
  return {};
}

// A step that gives no value: done says ok, a failure carries its reason,
// and either passes through a caller that only forwards it.
TEST(ResultVoid, DoneOrTheReasonWhyNot) {
  const auto done = Step(false);
  EXPECT_TRUE(done.ok());
  EXPECT_TRUE(static_cast<bool>(done));

  const auto failed = Step(true);
  ASSERT_FALSE(failed.ok());
  EXPECT_FALSE(static_cast<bool>(failed));
  EXPECT_EQ(failed.error(), "nelze");

  auto forward = [](bool fail) -> Result<void, std::string> {
    if (auto r = Step(fail); !r) return Fail(r.error());
    return {};
  };
  EXPECT_TRUE(forward(false).ok());
  EXPECT_EQ(forward(true).error(), "nelze");
}

}  // namespace
}  // namespace pelikor
