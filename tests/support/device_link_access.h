#pragma once
// The port object under a DeviceLink, for the tests and benchmarks that drive
// the port itself beneath the link.

#include "device/device_link.h"

namespace pelikor {

struct DeviceLinkTestAccess {
  static TBlockSerial& Serial(DeviceLink& link) { return link.serial_; }
};

}  // namespace pelikor
