#pragma once
// The system's port source on Linux (libudev), with the place where udevd's
// control socket is looked for given, so that tests can say whether udevd
// runs. MakeSystemPortSource() is this with /run/udev/control.

#include <filesystem>
#include <memory>

#include "device/port_list.h"

namespace pelikor {

// Its watch listens to udevd's events while udevd_control exists when the
// watch is made, else to the kernel's (NETLINK_KOBJECT_UEVENT, group 1).
[[nodiscard]] std::unique_ptr<PortSource> MakeUdevPortSource(const std::filesystem::path& udevd_control);

}  // namespace pelikor
