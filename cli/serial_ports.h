#pragma once
// The ports command: the serial ports the system has, as Czech columns or as
// JSON, and with --probe whether the device answers on each. A port another
// program holds is passed over untouched: opening it is refused before any
// byte goes out. Nothing is sent to any port unless probing was asked for,
// as other devices may be on them, and never to the kernel's console unless
// it is named. The probes run side by side. Texts from adapters and devices
// are shown escaped, and columns but the paths are capped.

#include <chrono>
#include <string>
#include <vector>

#include "cli/arguments.h"
#include "cli/console.h"
#include "device/device_link.h"
#include "device/port_list.h"

namespace pelikor::cli {

// The one time limit of a probe, for its send and for its reply alike; all
// probes run at once, so it bounds the whole of them.
inline constexpr ChannelSettings kProbeChannel{std::chrono::milliseconds{2000}, std::chrono::milliseconds{2000}};

struct PortListing {
  bool json = false;
  bool probe = false;
  std::vector<std::string> named;  // probe only these (the console too); empty: every listed port but the console
  ChannelSettings channel = kProbeChannel;  // for the probes
};

// kDone with the list said (an empty one too); kDevice, said, when the
// system cannot list its ports.
[[nodiscard]] Exit ListSerialPorts(PortSource& source, const PortListing& how, Console& console);

// The system's ports, or the scripted ones PELIKOR_PORT_SCRIPT names
// (device/scripted_port_source.h; Linux only) for tests.
[[nodiscard]] std::unique_ptr<PortSource> CompanionPortSource(Console& console);

}  // namespace pelikor::cli
