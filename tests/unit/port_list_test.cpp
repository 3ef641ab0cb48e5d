// The port list's own rules: what a port is called and shown as, which ttys
// are ports, when two ports are one adapter, and the roster kept by plug and
// unplug events.

#include "device/port_list.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "tests/support/port_samples.h"

namespace pelikor {
namespace {

using testing::Ftdi;

TEST(PortDescription, SaysWhatTheAdapterIs) {
  struct Case {
    std::string vendor, product, serial, shown;
  };
  for (const Case& c : std::vector<Case>{
           {"FTDI", "FT232R USB UART", "A50285BI", "FTDI FT232R USB UART (A50285BI)"},
           {"Prolific Technology Inc.", "USB-Serial Controller", "", "Prolific Technology Inc. USB-Serial Controller"},
           // The product names its maker already.
           {"Arduino (www.arduino.cc)", "Arduino Uno", "7543", "Arduino Uno (7543)"},
           {"ftdi", "FTDI FT232R", "", "FTDI FT232R"},
           {"", "", "XYZ", "XYZ"},
           {"QinHeng", "", "", "QinHeng"},
           {"", "", "", ""},
       }) {
    PortInfo p;
    p.vendor = c.vendor;
    p.product = c.product;
    p.serial = c.serial;
    EXPECT_EQ(PortDescription(p), c.shown) << c.vendor << " / " << c.product;
  }
}

TEST(PortPathLess, CountsTheNumberAsANumber) {
  std::vector<std::string> paths{"/dev/ttyUSB10", "/dev/ttyS10", "/dev/ttyUSB2", "/dev/ttyS2", "/dev/ttyACM0",
                                 "/dev/ttyS0",    "COM10",       "COM9"};
  std::sort(paths.begin(), paths.end(), PortPathLess);
  EXPECT_EQ(paths, (std::vector<std::string>{"/dev/ttyACM0", "/dev/ttyS0", "/dev/ttyS2", "/dev/ttyS10",
                                             "/dev/ttyUSB2", "/dev/ttyUSB10", "COM9", "COM10"}));
}

TEST(ListableTty, KeepsAdaptersAndUartsThatExist) {
  struct Case {
    const char* name;
    std::optional<std::string_view> type;
    bool listed;
  };
  for (const Case& c : std::vector<Case>{
           {"ttyUSB0", std::nullopt, true},
           {"ttyACM12", std::nullopt, true},
           {"ttyS0", "4\n", true},     // 16550A, as sysfs says it
           {"ttyS1", "0\n", false},    // PORT_UNKNOWN: a place for a UART, none there
           {"ttyS2", "00", false},
           {"ttyS3", std::nullopt, false},
           {"ttyS4", "", false},
           {"ttyS", "4", false},
           {"tty0", std::nullopt, false},
           {"ttyUSB", std::nullopt, false},
           {"console", std::nullopt, false},
           {"ptmx", std::nullopt, false},
       })
    EXPECT_EQ(ListableTty(c.name, c.type), c.listed) << c.name;
}

TEST(SameAdapter, ByIdOrSerialFromTheSameVendor) {
  const PortInfo a = Ftdi("/dev/ttyUSB0");
  PortInfo moved = a;
  moved.path = "/dev/ttyUSB3";
  EXPECT_TRUE(SameAdapter(a, moved));

  PortInfo serial_only = moved;  // no database: no by-id link, the serial still there
  serial_only.by_id.clear();
  EXPECT_TRUE(SameAdapter(a, serial_only));

  PortInfo other_vendor = serial_only;
  other_vendor.vendor = "Prolific";
  EXPECT_FALSE(SameAdapter(a, other_vendor));
  EXPECT_FALSE(SameAdapter(a, Ftdi("/dev/ttyUSB0", "B7700001")));

  PortInfo bare;  // an on-board UART: nothing to know it by but its path
  bare.path = "/dev/ttyS0";
  EXPECT_FALSE(SameAdapter(bare, bare));
}

TEST(StableName, IsTheByIdNameWhereThereIsOne) {
  const PortInfo usb = Ftdi("/dev/ttyUSB0");
  EXPECT_EQ(StableName(usb), usb.by_id);
  EXPECT_TRUE(HasName(usb, usb.by_id));
  EXPECT_TRUE(HasName(usb, "/dev/ttyUSB0"));
  EXPECT_FALSE(HasName(usb, ""));
  PortInfo uart;
  uart.path = "/dev/ttyS0";
  EXPECT_EQ(StableName(uart), "/dev/ttyS0");
}

PortEvent Plugged(PortInfo p) { return {PortEvent::Kind::kPlugged, std::move(p)}; }
PortEvent Unplugged(std::string path) {
  PortEvent e{PortEvent::Kind::kUnplugged, {}};
  e.port.path = std::move(path);
  return e;
}

std::vector<std::string> Paths(const PortRoster& r) {
  std::vector<std::string> out;
  for (const auto& p : r.ports()) out.push_back(p.path);
  return out;
}

TEST(PortRoster, FollowsPlugUnplugAndAReplugUnderAnotherNumber) {
  PortRoster roster;
  PortInfo uart;
  uart.path = "/dev/ttyS0";
  roster.Reset({Ftdi("/dev/ttyUSB1", "OTHER001"), uart});
  EXPECT_EQ(Paths(roster), (std::vector<std::string>{"/dev/ttyS0", "/dev/ttyUSB1"}));

  const PortInfo first = Ftdi("/dev/ttyUSB0");
  EXPECT_EQ(roster.Apply(Plugged(first)), first);
  EXPECT_EQ(Paths(roster), (std::vector<std::string>{"/dev/ttyS0", "/dev/ttyUSB0", "/dev/ttyUSB1"}));
  EXPECT_EQ(roster.Apply(Plugged(first)), std::nullopt) << "the same plug twice is no change";

  // The unplug names only the path; the roster gives back all it knew.
  const auto gone = roster.Apply(Unplugged("/dev/ttyUSB0"));
  ASSERT_TRUE(gone);
  EXPECT_EQ(*gone, first);
  EXPECT_EQ(roster.Apply(Unplugged("/dev/ttyUSB0")), std::nullopt);
  EXPECT_EQ(roster.Find(first.by_id), nullptr);

  // Back in another socket while ttyUSB1 holds its old number.
  const PortInfo back = Ftdi("/dev/ttyUSB2");
  const auto plugged = roster.Apply(Plugged(back));
  ASSERT_TRUE(plugged);
  EXPECT_TRUE(SameAdapter(*gone, *plugged));
  EXPECT_FALSE(SameAdapter(*gone, *roster.Find("/dev/ttyUSB1")));
  ASSERT_NE(roster.Find(first.by_id), nullptr);
  EXPECT_EQ(roster.Find(first.by_id)->path, "/dev/ttyUSB2");
  EXPECT_EQ(Paths(roster), (std::vector<std::string>{"/dev/ttyS0", "/dev/ttyUSB1", "/dev/ttyUSB2"}));

  // Another adapter takes the freed number: the path's port is replaced.
  const PortInfo newcomer = Ftdi("/dev/ttyUSB2", "C0FFEE00");
  EXPECT_EQ(roster.Apply(Plugged(newcomer)), newcomer);
  EXPECT_EQ(roster.Find(first.by_id), nullptr);
  EXPECT_EQ(roster.ports().size(), 3u);
}

}  // namespace
}  // namespace pelikor
