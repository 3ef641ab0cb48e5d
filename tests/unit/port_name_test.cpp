/*
 * Pins which device path a port name opens where serial ports live under /dev/ttyS. Each row of
 * the table runs as its own test and compares the whole optional, so nullopt means the name is
 * refused.
 */
#include "device/port_name.h"

#include <gtest/gtest.h>

namespace pelikor {
namespace {

struct Mapping {
  std::string name;
  std::optional<std::string> path;
};

class PortName : public ::testing::TestWithParam<Mapping> {};

TEST_P(PortName, OpensDevice) { EXPECT_EQ(DevicePathForPortName(GetParam().name), GetParam().path); }

// COM counts from 1 and ttyS from 0, so COM6 is ttyS5. COM0 and COMx pass through unchanged. The
// explicit length 9 keeps the NUL and what follows it in the name.
INSTANTIATE_TEST_SUITE_P(
    Names, PortName,
    ::testing::Values(Mapping{"COM6", "/dev/ttyS5"}, Mapping{"com6", "/dev/ttyS5"}, Mapping{"CoM1", "/dev/ttyS0"},
                      Mapping{"COM06", "/dev/ttyS5"}, Mapping{"/dev/ttyS5", "/dev/ttyS5"},
                      Mapping{"/DEV/TTYS5", "/dev/ttyS5"}, Mapping{"/Dev/TtyS0", "/dev/ttyS0"},
                      Mapping{"/dev/ttyS", std::nullopt}, Mapping{"/dev/ttySx", std::nullopt},
                      Mapping{"/dev/ttyS5a", std::nullopt}, Mapping{"/dev/ttyS-1", std::nullopt},
                      Mapping{"COM-1", std::nullopt}, Mapping{"COM0", "COM0"}, Mapping{"COM", "COM"},
                      Mapping{"COMx", "COMx"}, Mapping{"COM6 ", "COM6 "}, Mapping{"/dev/ttyUSB0", "/dev/ttyUSB0"},
                      Mapping{"/dev/pts/3", "/dev/pts/3"}, Mapping{"", ""},
                      Mapping{std::string("COM6\0/etc", 9), std::nullopt}));

}  // namespace
}  // namespace pelikor
