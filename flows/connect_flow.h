#pragma once
// The window's connect and disconnect: the link's probe and end command, with
// the boxes the window shows for them.

#include "flows/handler_ui.h"
#include "device/device_link.h"

namespace pelikor {

enum class ConnectResult {
  kAlreadyConnected,  // nothing was sent, read or shown
  kConnected,         // the device answered; its greeting was shown
  kNoAnswer,          // the port is open but the probe got no reply line
  kOpenFailed,        // no port could be opened
};

// Not connected: connects to the port named in the port box. A reply is
// shown whole; none shows the wrong-port text, with the reason where the
// open was refused.
[[nodiscard]] ConnectResult ConnectDevice(DeviceLink& link, HandlerUi& ui);

// Connected: sends the end command, shows its reply line (even empty), and
// clears the flag once the box is closed. The port stays open.
// Returns false (and does nothing) when not connected.
bool DisconnectDevice(DeviceLink& link, HandlerUi& ui);

}  // namespace pelikor
