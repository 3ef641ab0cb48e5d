/*
 * Checks how position text becomes a bank, a slot and a base address: conversion comes first and
 * may throw, and whether the result lies on the device is asked separately.
 */
#include "slots/slot_address.h"

#include <gtest/gtest.h>

#include "core/str_to_int.h"

namespace pelikor {
namespace {

TEST(SlotAddress, BankSlotAndBase) {
  struct Row {
    const char* position;
    int bank, slot, base;
  };
  // Eight slots to a bank, 32 addresses to a slot: 17 = 2 * 8 + 1 gives bank 2, slot 1, base 32.
  const Row rows[] = {{"0", 0, 0, 0},  {"7", 0, 7, 224}, {"8", 1, 0, 0},
                      {"9", 1, 1, 32}, {"63", 7, 7, 224}, {"17", 2, 1, 32}};
  for (const auto& r : rows) {
    const SlotAddress a = DeriveSlotAddress(r.position);
    EXPECT_EQ(a.bank, r.bank) << r.position;
    EXPECT_EQ(a.slot, r.slot) << r.position;
    EXPECT_EQ(a.base(), r.base) << r.position;
    EXPECT_TRUE(IsOnDevice(a));
  }
  // The last message byte sits 31 past the base, 224 + 31 = 255, whichever bank the slot is in.
  EXPECT_EQ(DeriveSlotAddress("63").message(15), 255);
  EXPECT_EQ(DeriveSlotAddress("7").message(15), 255);
}

TEST(SlotAddress, TextThatDoesNotConvertThrows) {
  EXPECT_THROW((void)DeriveSlotAddress(""), ConversionError);
  EXPECT_THROW((void)DeriveSlotAddress("1x"), ConversionError);
}

// These numbers still convert without throwing; only IsOnDevice tells them apart.
TEST(SlotAddress, PositionsOffTheDeviceAreNotOnIt) {
  EXPECT_FALSE(IsOnDevice(DeriveSlotAddress("64")));
  EXPECT_FALSE(IsOnDevice(DeriveSlotAddress("-1")));
  EXPECT_FALSE(IsOnDevice(DeriveSlotAddress("2147483647")));
}

}  // namespace
}  // namespace pelikor
