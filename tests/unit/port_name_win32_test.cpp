#include <gtest/gtest.h>

#include "device/port_name.h"

namespace pelikor {
namespace {

struct Mapping {
  std::string name;
  std::optional<std::string> path;
};

class PortName : public ::testing::TestWithParam<Mapping> {};

// On Windows a COM name is the system's own: no device paths.
TEST_P(PortName, OpensSystemPort) { EXPECT_EQ(DevicePathForPortName(GetParam().name), GetParam().path); }

// Only COM-1 and the name holding a NUL are refused with nullopt; COM0 and text that is no COM
// number pass through unchanged.
INSTANTIATE_TEST_SUITE_P(
    Names, PortName,
    ::testing::Values(Mapping{"COM7", R"(\\.\COM7)"}, Mapping{"com7", R"(\\.\COM7)"}, Mapping{"CoM1", R"(\\.\COM1)"},
                      Mapping{"COM07", R"(\\.\COM7)"}, Mapping{"COM256", R"(\\.\COM256)"},
                      Mapping{"COM-1", std::nullopt}, Mapping{"COM0", "COM0"}, Mapping{"COM", "COM"},
                      Mapping{"COMx", "COMx"}, Mapping{"COM6 ", "COM6 "}, Mapping{R"(\\.\COM3)", R"(\\.\COM3)"},
                      Mapping{"/dev/ttyS5", "/dev/ttyS5"}, Mapping{"", ""},
                      Mapping{std::string("COM6\0x", 6), std::nullopt}));

}  // namespace
}  // namespace pelikor
