#pragma once
// The serial ports the system has, and their coming and going as adapters are
// plugged and unplugged. Each platform lists them its own way behind
// PortSource (port_list_linux.cpp: libudev; port_list_win32.cpp: the
// SERIALCOMM registry key); tests and screenshots use a scripted source
// (scripted_port_source.h).

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/result.h"

namespace pelikor {

struct PortInfo {
  std::string path;     // what opens it: /dev/ttyUSB0, COM3
  std::string by_id;    // the name that survives a replug: /dev/serial/by-id/…; empty where none
  std::string vendor;   // as the adapter or the system names them; each may be empty
  std::string product;
  std::string serial;   // the adapter's serial number
  std::string driver;   // the kernel driver (ftdi_sio, cdc_acm, serial) or the system's device name
  bool console = false; // the kernel's console (kernel_console.h): never probed unasked
  friend bool operator==(const PortInfo&, const PortInfo&) = default;
};

// The name to remember a port by: by_id, else path.
[[nodiscard]] std::string StableName(const PortInfo& port);
// True when name is the port's path or its by_id.
[[nodiscard]] bool HasName(const PortInfo& port, std::string_view name);
// The same adapter, under whatever path it has now: the same by_id, or the
// same serial number from the same vendor. Ports without either never match.
[[nodiscard]] bool SameAdapter(const PortInfo& a, const PortInfo& b);
// What the port is, for a list: "FTDI FT232R USB UART (A50285BI)"; the
// product alone when it names the vendor (its first word) already; empty
// when nothing is known.
[[nodiscard]] std::string PortDescription(const PortInfo& port);
// Paths in the order a person counts: /dev/ttyS2 before /dev/ttyS10.
[[nodiscard]] bool PortPathLess(std::string_view a, std::string_view b);
// A tty of the system that is a serial port worth listing: ttyUSB*, ttyACM*,
// and a ttyS* whose UART type is known (uart_type is the sysfs "type"
// attribute: "0" is an unknown one, a place for a port that is not there).
[[nodiscard]] bool ListableTty(std::string_view name, std::optional<std::string_view> uart_type);

struct PortEvent {
  // kLost: events were lost (the system's buffer for them ran over), so
  // only listing again tells what changed; it names no port.
  enum class Kind { kPlugged, kUnplugged, kLost };
  Kind kind = Kind::kPlugged;
  PortInfo port;  // unplugged: at least the path
  friend bool operator==(const PortEvent&, const PortEvent&) = default;
};

struct PortListError {
  int system_error = 0;  // errno or the Windows error code; 0 when none was given
};

class PortSource {
 public:
  virtual ~PortSource() = default;
  // The ports there now, ordered by PortPathLess.
  [[nodiscard]] virtual Result<std::vector<PortInfo>, PortListError> List() = 0;
  // A file descriptor that becomes readable when events wait, for the
  // caller's own loop; -1 when the source cannot watch (List() again to see).
  [[nodiscard]] virtual int WatchHandle() = 0;
  // The events waiting now, oldest first. Never waits. The system's
  // source listens to udevd where it runs (its events come once the node and
  // its links are made), else to the kernel's own.
  [[nodiscard]] virtual std::vector<PortEvent> TakeEvents() = 0;
};

// The system's own ports.
[[nodiscard]] std::unique_ptr<PortSource> MakeSystemPortSource();

// The ports there now, kept current by events.
class PortRoster {
 public:
  void Reset(std::vector<PortInfo> ports);
  // Applies one event. Returns the port as the roster knew it (an unplug
  // thus keeps its by_id and serial), or nullopt when nothing changed: a
  // plug of a port listed already the same, an unplug of a port not listed.
  // A plug under a path listed otherwise replaces that port. kLost changes nothing.
  std::optional<PortInfo> Apply(const PortEvent& event);
  // Takes ports (a list made afresh) and returns the changes that made it
  // so, as events: unplugs of the ports gone (with all the roster knew of
  // them), then plugs of those new or changed.
  std::vector<PortEvent> Resync(std::vector<PortInfo> ports);
  [[nodiscard]] const std::vector<PortInfo>& ports() const { return ports_; }
  // The port with that path or by_id; null when none.
  [[nodiscard]] const PortInfo* Find(std::string_view name) const;

 private:
  std::vector<PortInfo> ports_;
};

// The source's waiting events, applied to roster in order; where the source
// says events were lost, a fresh List() is applied as Resync does (a failed
// one changes nothing). Returns the changes, each unplug with the port as the
// roster knew it. Never waits.
[[nodiscard]] std::vector<PortEvent> TakePortChanges(PortSource& source, PortRoster& roster);
// A fresh List() applied to roster as Resync does; the roster is unchanged
// when the list fails.
[[nodiscard]] Result<std::vector<PortEvent>, PortListError> RelistPorts(PortSource& source, PortRoster& roster);

}  // namespace pelikor
