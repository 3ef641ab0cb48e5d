#pragma once
// The ports command: the serial ports the system has, as Czech columns or as
// JSON, and with --probe whether the device answers on each. A port another
// program holds is passed over untouched: opening it is refused before any
// byte goes out. Nothing is sent to any port unless probing was asked for,
// as other devices may be on them.

#include "cli/arguments.h"
#include "cli/console.h"
#include "device/device_link.h"
#include "device/port_list.h"

namespace pelikor::cli {

struct PortListing {
  bool json = false;
  bool probe = false;
  ChannelSettings channel;  // for the probes
};

// kDone with the list said (an empty one too); kDevice, said, when the
// system cannot list its ports.
[[nodiscard]] Exit ListSerialPorts(PortSource& source, const PortListing& how, Console& console);

// The system's ports, or the scripted ones PELIKOR_PORT_SCRIPT names
// (device/scripted_port_source.h; Linux only) for tests.
[[nodiscard]] std::unique_ptr<PortSource> CompanionPortSource(Console& console);

}  // namespace pelikor::cli
