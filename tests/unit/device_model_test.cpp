/*
 * Drives the simulated device's model directly, with no port or timing: a command line without its
 * CR goes into Handle, and a reply or nothing comes back. Commands change the selected bank, the
 * memory and a flag that TakeWritten reads and clears. The style tests put one value in memory and
 * compare how the reply styles show it, then check that readers get the same value from all of
 * them and that writes do not depend on the style.
 */
#include "sim/device_model.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <string_view>
#include <tuple>
#include <utility>

#include "core/str_to_int.h"
#include "device/commands.h"

namespace pelikor::sim {
namespace {

// The order matters, as the reads before the writes see the example memory and those after see the
// new values. Slot 9 lies in bank 1 (9 / 8) and starts at address 32 (9 % 8 * 32), with its
// message 16 bytes on, at 48.
TEST(DeviceModel, AnswersTheProtocol) {
  DeviceModel m;
  EXPECT_EQ(m.Handle(""), DeviceModel::Greeting());
  EXPECT_EQ(m.Handle("E"), DeviceModel::EndReply());
  EXPECT_EQ(m.Handle(" I1"), std::nullopt);
  EXPECT_EQ(m.bank(), 1);
  EXPECT_EQ(m.Handle(" A32"), "P");  // slot 9 holds "Popis"
  EXPECT_EQ(m.Handle(" R48"), "B= 240");
  EXPECT_EQ(m.Handle(" P32 X"), std::nullopt);
  // The second space is the character to store, so it must not be trimmed away.
  EXPECT_EQ(m.Handle(" P33  "), std::nullopt);
  EXPECT_EQ(m.Handle(" W48 9"), std::nullopt);
  EXPECT_EQ(m.Handle(" A32"), "X");
  EXPECT_EQ(m.Handle(" A33"), " ");
  EXPECT_EQ(m.Handle(" R48"), "B= 009");
  EXPECT_TRUE(m.TakeWritten());
  // The first call cleared the flag, so a second without a write between gives false.
  EXPECT_FALSE(m.TakeWritten());
}

TEST(DeviceModel, IgnoresWhatIsNotACommandInEveryStyle) {
  for (const auto& s : kReplyStyles) {
    DeviceModel m;
    m.style = s.style;
    // Values one past the range (bank 8, address 256, value 256), negative numbers, missing
    // arguments, unknown letters, a missing leading space, and anything left over after the last
    // argument, even a single space. None may change the bank or count as a write.
    for (const char* line : {" I8", " I-1", " A256", " R", " R-1", " W1 256", " P1", " Q1", "X", " A1 2", " R1 "})
      EXPECT_EQ(m.Handle(line), std::nullopt) << s.name << ": " << line;
    EXPECT_EQ(m.bank(), 0) << s.name;
    EXPECT_FALSE(m.TakeWritten()) << s.name;
  }
}

// A model in the given style whose bank 0 holds value at address.
DeviceModel Holding(ReplyStyle style, int address, int value) {
  DeviceModel m;
  m.style = style;
  m.memory()[0][static_cast<std::size_t>(address)] = static_cast<std::uint8_t>(value);
  return m;
}

TEST(DeviceModelStyles, EachStyleSendsItsReadReplies) {
  struct Case {
    ReplyStyle style;
    int address;
    int stored;
    const char* command;
    std::string_view reply;
  };
  // The same 9 at address 48 reads as B= 009, as R:   9<48> or as 048009. The lead-in is three
  // characters long in all three, so the value stands in characters 4 to 6.
  const Case cases[] = {
      {ReplyStyle::kPlain, 32, 'S', " A32", "S"},
      {ReplyStyle::kPlain, 48, 9, " R48", "B= 009"},
      {ReplyStyle::kPlain, 48, 240, " R48", "B= 240"},
      {ReplyStyle::kPlain, 48, 0, " R48", "B= 000"},
      {ReplyStyle::kPlain, 48, 255, " R48", "B= 255"},
      {ReplyStyle::kEcho, 32, 'S', " A32", "S<32>"},
      {ReplyStyle::kEcho, 5, ' ', " A5", " <5>"},
      {ReplyStyle::kEcho, 48, 9, " R48", "R:   9<48>"},
      {ReplyStyle::kEcho, 48, 240, " R48", "R: 240<48>"},
      {ReplyStyle::kEcho, 48, 0, " R48", "R:   0<48>"},
      {ReplyStyle::kEcho, 48, 255, " R48", "R: 255<48>"},
      {ReplyStyle::kEcho, 255, 7, " R255", "R:   7<255>"},
      {ReplyStyle::kPacked, 32, 'S', " A32", "S032"},
      {ReplyStyle::kPacked, 5, ' ', " A5", " 005"},
      {ReplyStyle::kPacked, 48, 9, " R48", "048009"},
      {ReplyStyle::kPacked, 48, 240, " R48", "048240"},
      {ReplyStyle::kPacked, 48, 0, " R48", "048000"},
      {ReplyStyle::kPacked, 48, 255, " R48", "048255"},
      {ReplyStyle::kPacked, 255, 7, " R255", "255007"},
  };
  for (const auto& c : cases) {
    DeviceModel m = Holding(c.style, c.address, c.stored);
    EXPECT_EQ(m.Handle(c.command), c.reply) << InfoOf(c.style).name << ": " << c.command << " holding " << c.stored;
  }
  // Catches a style added to kReplyStyles without cases above. Names must also lead back to their
  // style, and the lookup minds case: Plain is not found.
  for (const auto& s : kReplyStyles) {
    EXPECT_TRUE(std::any_of(std::begin(cases), std::end(cases), [&](const Case& c) { return c.style == s.style; }))
        << s.name << " has no cases";
    EXPECT_EQ(ReplyStyleNamed(s.name), s.style);
    EXPECT_EQ(InfoOf(s.style).name, s.name);
  }
  EXPECT_EQ(ReplyStyleNamed("Plain"), std::nullopt);
  EXPECT_EQ(ReplyStyleNamed(""), std::nullopt);
}

// What the help says a style sends is what it sends.
TEST(DeviceModelStyles, WhatEachStyleSaysItSendsIsWhatItSends) {
  for (const auto& s : kReplyStyles) {
    // The first tuple sets the type for the others, so int{'S'} is needed: with a char there, 240
    // would not keep its value.
    for (const auto& [address, value, command] :
         {std::tuple{32, int{'S'}, " A32"}, {48, 9, " R48"}, {48, 240, " R48"}}) {
      DeviceModel m = Holding(s.style, address, value);
      // A missing reply must not become an empty string, since find would report that as present
      // in any text.
      const std::string reply = m.Handle(command).value_or("(none)");
      EXPECT_NE(s.sends.find(reply), std::string_view::npos) << s.name << " sends " << reply << ", says: " << s.sends;
    }
  }
}

// Readers take a character read's first character, and a byte read's 4th to
// 6th characters converted as text; every style has to survive both.
TEST(DeviceModelStyles, EveryReplyReadsBackAsTheProtocolSays) {
  for (const auto& s : kReplyStyles) {
    // Addresses of one, two and three digits, as some styles put the address in the reply.
    for (const int address : {0, 9, 48, 100, 255}) {
      for (int value = 0; value <= 255; ++value) {
        DeviceModel m = Holding(s.style, address, value);
        const auto chr = m.Handle(" A" + std::to_string(address));
        // Stops the test here, because front() on an empty string is undefined.
        ASSERT_TRUE(chr && !chr->empty()) << s.name;
        // The cast matters from 128 up, where a signed char would compare as negative.
        EXPECT_EQ(static_cast<std::uint8_t>(chr->front()), value) << s.name << " at " << address;
        const auto byte = m.Handle(" R" + std::to_string(address));
        ASSERT_TRUE(byte) << s.name;
        EXPECT_EQ(StrToInt(ByteReplyValueText(*byte)), value) << s.name << " at " << address << ": " << *byte;
      }
    }
  }
}

TEST(DeviceModelStyles, PaddingOverridesTheStylesOwn) {
  const std::pair<Padding, std::string_view> paddings[] = {
      {Padding::kZero, "009"}, {Padding::kBlank, "  9"}, {Padding::kTrailing, "9  "}};
  for (const auto& s : kReplyStyles) {
    DeviceModel m = Holding(s.style, 48, 9);
    // The reply before any override, kept to show that reset() brings the style's own padding
    // back.
    const auto own = m.Handle(" R48");
    for (const auto& [padding, text] : paddings) {
      m.padding = padding;
      EXPECT_EQ(ByteReplyValueText(m.Handle(" R48").value_or("")), text) << s.name;
    }
    m.padding.reset();
    EXPECT_EQ(m.Handle(" R48"), own) << s.name;
  }
  DeviceModel m = Holding(ReplyStyle::kPlain, 48, 9);
  m.padding = Padding::kTrailing;  // a value the reader cannot convert
  EXPECT_EQ(m.Handle(" R48"), "B= 9  ");
  m.style = ReplyStyle::kEcho;
  m.padding = Padding::kZero;
  EXPECT_EQ(m.Handle(" R48"), "R: 009<48>");
  m.style = ReplyStyle::kPacked;
  m.padding = Padding::kBlank;
  EXPECT_EQ(m.Handle(" R48"), "048  9");
}

TEST(DeviceModelStyles, WritesProbeAndEndAreTheSameInEveryStyle) {
  // The bank selects sit among the writes: three writes go to bank 1, then two to bank 2, which
  // stays selected. The last one stores a byte above 127.
  const char* writes[] = {" I1", " P32 X", " P33  ", " W48 9", " I2", " W0 255", " P255 \xE1"};
  DeviceModel plain;
  for (const char* w : writes) (void)plain.Handle(w);
  // Guards the comparison below: if the writes changed nothing, equal memories would prove
  // nothing.
  ASSERT_NE(plain.memory(), DeviceModel().memory());
  for (const auto& s : kReplyStyles) {
    DeviceModel m;
    m.style = s.style;
    EXPECT_EQ(m.Handle(""), DeviceModel::Greeting()) << s.name;
    for (const char* w : writes) EXPECT_EQ(m.Handle(w), std::nullopt) << s.name << ": " << w;
    EXPECT_EQ(m.memory(), plain.memory()) << s.name;
    EXPECT_EQ(m.bank(), 2) << s.name;
    EXPECT_TRUE(m.TakeWritten()) << s.name;
    EXPECT_EQ(m.Handle("E"), DeviceModel::EndReply()) << s.name;
  }
}

}  // namespace
}  // namespace pelikor::sim
