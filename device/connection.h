#pragma once
// Connecting (probe) and disconnecting (end command), and the connected flag.

#include "device/handler_ui.h"
#include "device/tblock_serial.h"

namespace pelikor {

enum class ConnectResult {
  kAlreadyConnected,  // nothing was sent, read or shown
  kConnected,         // the device answered; its greeting was shown
  kNoAnswer,          // the port is open but the probe got no reply line
  kOpenFailed,        // no port could be opened
};

// With the flag 0: opens the port named in the port box (reopening when a
// different port, or a failed one, is open; keeping an open port of the same
// name with its unread bytes), applies the line settings, sends the probe and
// reads one reply line. A reply sets connected to 1 and is shown; none shows
// the wrong-port text, with the reason where the open was refused.
[[nodiscard]] ConnectResult ConnectDevice(TBlockSerial& serial, int& connected, HandlerUi& ui);

// With the flag 1: sends the end command, shows its reply line (even empty),
// and clears the flag once the box is closed. The port stays open.
// Returns false (and does nothing) when not connected.
bool DisconnectDevice(TBlockSerial& serial, int& connected, HandlerUi& ui);

}  // namespace pelikor
