#pragma once
// The link to one device: the serial port, whether a device has answered the
// probe (the connected flag), and the one step by which every command goes out.

#include <optional>
#include <string>
#include <string_view>

#include "core/result.h"
#include "device/commands.h"
#include "device/link_trace.h"
#include "device/pacer.h"
#include "device/serial_error.h"
#include "device/tblock_serial.h"

namespace pelikor {

enum class ConnectErrc {
  kAlreadyConnected,  // nothing was sent or read
  kWrongPort,         // no port could be opened under that name (open says why)
  kAccessDenied,      // the port exists but we may not open it
  kPortBusy,          // another program holds the port
  kNoAnswer,          // the port is open but the probe got no reply line
};

struct ConnectError {
  ConnectErrc code;
  SerialError open;  // the open's own failure; ok() for kNoAnswer and kAlreadyConnected
  // kNoAnswer: the first bytes that came without making a reply line (a
  // flood, a line too long); empty when nothing came.
  std::string heard;
};

struct Exchange {
  SerialError sent;      // the send's result
  std::string reply;     // the reply line; empty for commands without one, or when none came
  SerialError received;  // why no reply line came; ok() when one came or none was read
};

class DeviceLink {
 public:
  // pacer: not owned; the real-time one unless given.
  explicit DeviceLink(ChannelSettings settings = {}, Pacer* pacer = nullptr);

  [[nodiscard]] bool connected() const { return connected_; }

  // Not connected: opens the named port (reopening when a different port, or
  // a failed one, is open; keeping an open port of the same name with its
  // unread bytes), applies the line settings, sends the probe and reads one
  // reply line. A reply is the greeting, and the link is connected.
  [[nodiscard]] Result<std::string, ConnectError> Connect(std::string_view port_name);

  // Connected: sends the end command and returns its reply line (maybe
  // empty); the link stays connected until Forget(). Not connected: nullopt,
  // nothing sent. The port stays open either way.
  [[nodiscard]] std::optional<std::string> SendEnd();
  // The device is no longer taken as connected.
  void Forget() { connected_ = false; }
  // SendEnd() and Forget(), when connected.
  void Disconnect();
  // Disconnect(), then closes the port, putting back its former settings
  // and giving up exclusivity, so that another program can open it.
  void Release();

  // Sends the line, reads its reply line if its command has one, then waits
  // the command's pacing wait. A failed send skips the wait: nothing to pace.
  [[nodiscard]] Exchange Run(const CommandLine& line);

  // Every send and every reply line over the link goes to trace (not owned);
  // nullptr: to none.
  void SetTrace(LinkTrace* trace) { serial_.SetTrace(trace); }
  // The device path of the open port; empty when none is open.
  [[nodiscard]] const std::string& DevicePath() const { return serial_.DevicePath(); }
  [[nodiscard]] Pacer& pacer() { return *pacer_; }

 private:
  // Tests and benchmarks that drive the port object itself reach it through
  // this (tests/support/device_link_access.h); nothing else does.
  friend struct DeviceLinkTestAccess;

  TBlockSerial serial_;
  Pacer* pacer_;
  bool connected_ = false;
};

}  // namespace pelikor
