/*
 * Pins the bytes that commands put on the serial line, and the table saying which commands read a
 * reply and how many milliseconds to wait after them. The first test builds lines with CommandLine
 * and compares them as hex text; the second asks Lookup for one row per command.
 */
#include "device/commands.h"

#include <gtest/gtest.h>

namespace pelikor {
namespace {

// Walking the string as unsigned char keeps F8 from being sign-extended to FFFFFFF8. The four
// bytes of buf just hold a space, two digits and the closing NUL.
std::string Hex(const std::string& s) {
  std::string out;
  char buf[4];
  for (unsigned char c : s) {
    std::snprintf(buf, sizeof buf, "%s%02X", out.empty() ? "" : " ", c);
    out += buf;
  }
  return out;
}

TEST(CommandLines, BytesOnTheLine) {
  EXPECT_EQ(Hex(CommandLine::BankSelect(1).bytes()), "20 49 31 0D");
  EXPECT_EQ(Hex(CommandLine::CharRead(64).bytes()), "20 41 36 34 0D");
  EXPECT_EQ(Hex(CommandLine::ByteRead(80).bytes()), "20 52 38 30 0D");
  EXPECT_EQ(Hex(CommandLine::ByteWrite(80, 240).bytes()), "20 57 38 30 20 32 34 30 0D");
  // Two spaces in a row: the first separates the address from the data, the second is the
  // character written.
  EXPECT_EQ(Hex(CommandLine::CharWrite(79, ' ').bytes()), "20 50 37 39 20 20 0D");
  EXPECT_EQ(Hex(CommandLine::End().bytes()), "45 0D");
  EXPECT_EQ(Hex(CommandLine::Probe().bytes()), "0D");
  EXPECT_EQ(Hex(CommandLine::CharWrite(37, ' ').bytes()), "20 50 33 37 20 20 0D");
  EXPECT_EQ(Hex(CommandLine::ByteWrite(48, 240).bytes()), "20 57 34 38 20 32 34 30 0D");
  EXPECT_EQ(Hex(CommandLine::CharWrite(0, '\xF8').bytes()), "20 50 30 20 F8 0D");
  EXPECT_EQ(Hex(CommandLine::BankSelect(0).bytes()), "20 49 30 0D");
}

TEST(CommandTable, RepliesAndPacing) {
  struct Row {
    Command c;
    bool reply;
    int wait;
  };
  const Row rows[] = {{Command::kProbe, true, 0},      {Command::kBankSelect, false, 20},
                      {Command::kCharRead, true, 10},  {Command::kByteRead, true, 0},
                      {Command::kCharWrite, false, 100}, {Command::kByteWrite, false, 100},
                      {Command::kEnd, true, 0}};
  for (const auto& r : rows) {
    EXPECT_EQ(Lookup(r.c).command, r.c);
    EXPECT_EQ(Lookup(r.c).reads_reply, r.reply);
    EXPECT_EQ(Lookup(r.c).wait_after.count(), r.wait);
  }
}

}  // namespace
}  // namespace pelikor
