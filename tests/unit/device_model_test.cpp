#include "sim/device_model.h"

#include <gtest/gtest.h>

namespace pelikor::sim {
namespace {

TEST(DeviceModel, AnswersTheProtocol) {
  DeviceModel m;
  EXPECT_EQ(m.Handle(""), DeviceModel::Greeting());
  EXPECT_EQ(m.Handle("E"), DeviceModel::EndReply());
  EXPECT_EQ(m.Handle(" I1"), std::nullopt);
  EXPECT_EQ(m.bank(), 1);
  EXPECT_EQ(m.Handle(" A32"), "P");  // slot 9 holds "Popis"
  EXPECT_EQ(m.Handle(" R48"), "B= 240");
  EXPECT_EQ(m.Handle(" P32 X"), std::nullopt);
  EXPECT_EQ(m.Handle(" P33  "), std::nullopt);
  EXPECT_EQ(m.Handle(" W48 9"), std::nullopt);
  EXPECT_EQ(m.Handle(" A32"), "X");
  EXPECT_EQ(m.Handle(" A33"), " ");
  EXPECT_EQ(m.Handle(" R48"), "B= 009");
  EXPECT_TRUE(m.TakeWritten());
  EXPECT_FALSE(m.TakeWritten());
}

TEST(DeviceModel, IgnoresWhatIsNotACommand) {
  DeviceModel m;
  for (const char* line : {" I8", " I-1", " A256", " R", " W1 256", " P1", " Q1", "X", " A1 2"})
    EXPECT_EQ(m.Handle(line), std::nullopt) << line;
  EXPECT_EQ(m.bank(), 0);
  EXPECT_FALSE(m.TakeWritten());
}

TEST(DeviceModel, Padding) {
  DeviceModel m;
  (void)m.Handle(" W16 7");
  m.padding = Padding::kBlank;
  EXPECT_EQ(m.Handle(" R16"), "B=   7");
  m.padding = Padding::kTrailing;
  EXPECT_EQ(m.Handle(" R16"), "B= 7  ");
}

}  // namespace
}  // namespace pelikor::sim
