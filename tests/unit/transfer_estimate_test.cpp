#include "slots/transfer_estimate.h"

#include <gtest/gtest.h>

namespace pelikor {
namespace {

using std::chrono::milliseconds;

std::string Field(std::string s) {
  s.resize(16, ' ');
  return s;
}

TEST(TransferEstimate, AWriteCostsOneReadBeforeItTheCellsItSendsAndTheReadBack) {
  const SlotImage device{Field("abc"), {0xF0, 0x01, 0xF7}};
  const struct {
    SlotCells cells;
    std::optional<SlotImage> known;
    WriteOptions options;
    milliseconds expected;
  } cases[] = {
      // Known device, one differing description cell.
      {{Field("abd"), std::nullopt}, device, {}, 2 * ReadPacing() + WritePacing(1, 0)},
      // Unknown device: every cell set counts, and the slot is read once only.
      {{std::nullopt, Message{0xF0, 0x02, 0xF7}}, std::nullopt, {}, 2 * ReadPacing() + WritePacing(0, 3)},
      {{Field("abc"), Message{0xF0, 0x02}}, std::nullopt, {}, 2 * ReadPacing() + WritePacing(16, 2)},
      // Nothing differs: the first read is all.
      {{Field("abc"), std::nullopt}, device, {}, ReadPacing()},
      // A full write of known fields reads nothing first; unverified, nothing after.
      {{Field("abc"), Message{0xF0, 0xF7}}, std::nullopt, {false, false}, WritePacing(16, 2)},
  };
  for (const auto& c : cases) EXPECT_EQ(WriteEstimate(c.cells, c.known, c.options), c.expected);
  EXPECT_EQ(64 * ReadPacing(), 64 * milliseconds{180});
}

TEST(TransferEstimate, ThePlanIsScaledByHowTheDoneSlotsWent) {
  const TimeEstimate e({milliseconds{100}, milliseconds{300}, milliseconds{600}});
  EXPECT_EQ(e.Total(), milliseconds{1000});
  EXPECT_EQ(e.Left(0, {}), milliseconds{1000});
  // The first slot took twice its plan: the rest will too.
  EXPECT_EQ(e.Left(1, milliseconds{200}), milliseconds{1800});
  // The first two took half: so will the last.
  EXPECT_EQ(e.Left(2, milliseconds{200}), milliseconds{300});
  EXPECT_EQ(e.Left(3, milliseconds{5000}), milliseconds{0});
}

}  // namespace
}  // namespace pelikor
