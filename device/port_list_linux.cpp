// The ports of Linux through libudev: the tty devices, what their USB adapter
// says of itself (read from sysfs, so that it works without the udev
// database too), and the /dev/serial/by-id links udev made for them.

#include <libudev.h>
#include <poll.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <memory>
#include <system_error>

#include "device/kernel_console.h"
#include "device/port_list.h"
#include "device/udev_port_source.h"

namespace pelikor {

namespace {

namespace fs = std::filesystem;

struct UdevUnref {
  void operator()(udev* u) const { udev_unref(u); }
  void operator()(udev_enumerate* e) const { udev_enumerate_unref(e); }
  void operator()(udev_device* d) const { udev_device_unref(d); }
  void operator()(udev_monitor* m) const { udev_monitor_unref(m); }
};
template <typename T>
using UdevPtr = std::unique_ptr<T, UdevUnref>;

std::string Text(const char* s) { return s ? std::string(s) : std::string(); }

constexpr std::string_view kById = "/dev/serial/by-id/";

// The by-id link udev lists for the device; else one in the folder that
// leads to it (the database may be missing, the folder rarely is).
std::string ByIdName(udev_device* dev, const std::string& node) {
  udev_list_entry* entry = nullptr;
  udev_list_entry_foreach(entry, udev_device_get_devlinks_list_entry(dev)) {
    const std::string link = Text(udev_list_entry_get_name(entry));
    if (link.rfind(kById, 0) == 0) return link;
  }
  std::error_code ec;
  for (fs::directory_iterator it(fs::path(kById), ec), end; !ec && it != end; it.increment(ec)) {
    std::error_code resolve;
    if (fs::canonical(it->path(), resolve) == fs::path(node) && !resolve) return it->path().string();
  }
  return {};
}

// The first of the device and its parents that a driver serves. Newer
// kernels put the serial core's own port and controller (bus serial-base)
// between a UART and its driver; they name no hardware.
std::string DriverOf(udev_device* dev) {
  for (udev_device* d = dev; d; d = udev_device_get_parent(d)) {
    const char* subsystem = udev_device_get_subsystem(d);
    if (subsystem && std::string_view(subsystem) == "serial-base") continue;
    if (const char* driver = udev_device_get_driver(d)) return driver;
  }
  return {};
}

std::string FirstOf(udev_device* usb, const char* attribute, udev_device* dev, const char* property) {
  std::string v = usb ? Text(udev_device_get_sysattr_value(usb, attribute)) : std::string();
  if (v.empty()) v = Text(udev_device_get_property_value(dev, property));
  return v;
}

// The port of the tty device; nullopt when it is none worth listing.
std::optional<PortInfo> PortOf(udev_device* dev) {
  const char* node = udev_device_get_devnode(dev);
  const char* name = udev_device_get_sysname(dev);
  if (!node || !name) return std::nullopt;
  const char* type = udev_device_get_sysattr_value(dev, "type");
  if (!ListableTty(name, type ? std::optional<std::string_view>(type) : std::nullopt)) return std::nullopt;
  PortInfo p;
  p.path = node;
  p.by_id = ByIdName(dev, p.path);
  p.driver = DriverOf(dev);
  // Not owned: it goes with dev.
  udev_device* usb = udev_device_get_parent_with_subsystem_devtype(dev, "usb", "usb_device");
  p.vendor = FirstOf(usb, "manufacturer", dev, "ID_VENDOR_FROM_DATABASE");
  p.product = FirstOf(usb, "product", dev, "ID_MODEL_FROM_DATABASE");
  p.serial = FirstOf(usb, "serial", dev, "ID_SERIAL_SHORT");
  p.console = IsKernelConsole(name);
  return p;
}

class UdevPortSource final : public PortSource {
 public:
  UdevPortSource(UdevPtr<udev> u, std::filesystem::path udevd_control)
      : udev_(std::move(u)), udevd_control_(std::move(udevd_control)) {}

  Result<std::vector<PortInfo>, PortListError> List() override {
    if (!udev_) return Fail(PortListError{ENOSYS});
    UdevPtr<udev_enumerate> e(udev_enumerate_new(udev_.get()));
    if (!e) return Fail(PortListError{errno});
    if (const int r = udev_enumerate_add_match_subsystem(e.get(), "tty"); r < 0) return Fail(PortListError{-r});
    if (const int r = udev_enumerate_scan_devices(e.get()); r < 0) return Fail(PortListError{-r});
    std::vector<PortInfo> ports;
    udev_list_entry* entry = nullptr;
    udev_list_entry_foreach(entry, udev_enumerate_get_list_entry(e.get())) {
      UdevPtr<udev_device> dev(udev_device_new_from_syspath(udev_.get(), udev_list_entry_get_name(entry)));
      if (!dev) continue;  // gone since the scan
      if (auto p = PortOf(dev.get())) ports.push_back(std::move(*p));
    }
    std::sort(ports.begin(), ports.end(), [](const PortInfo& a, const PortInfo& b) { return PortPathLess(a.path, b.path); });
    return ports;
  }

  int WatchHandle() override {
    if (!monitor_ && udev_) {
      // "udev": the events udevd sends once the device node and its links
      // are made, so that the port can be opened by then. Without udevd
      // (a container, a minimal system) nobody sends those: the kernel's own
      // come as the node appears in devtmpfs, without links.
      std::error_code ec;
      const char* from = std::filesystem::exists(udevd_control_, ec) ? "udev" : "kernel";
      UdevPtr<udev_monitor> m(udev_monitor_new_from_netlink(udev_.get(), from));
      if (!m || udev_monitor_filter_add_match_subsystem_devtype(m.get(), "tty", nullptr) < 0 ||
          udev_monitor_enable_receiving(m.get()) < 0)
        return -1;
      monitor_ = std::move(m);
    }
    return monitor_ ? udev_monitor_get_fd(monitor_.get()) : -1;
  }

  std::vector<PortEvent> TakeEvents() override {
    std::vector<PortEvent> events;
    if (!monitor_) return events;
    const int fd = udev_monitor_get_fd(monitor_.get());
    for (;;) {
      pollfd p{fd, POLLIN, 0};
      if (::poll(&p, 1, 0) <= 0 || !(p.revents & POLLIN)) break;
      errno = 0;
      UdevPtr<udev_device> dev(udev_monitor_receive_device(monitor_.get()));
      if (!dev) {
        // The socket's buffer ran over: what happened meanwhile is only
        // known by listing again.
        if (errno == ENOBUFS) {
          events.push_back({PortEvent::Kind::kLost, {}});
          continue;
        }
        break;
      }
      const std::string action = Text(udev_device_get_action(dev.get()));
      if (action == "add") {
        if (auto port = PortOf(dev.get())) events.push_back({PortEvent::Kind::kPlugged, std::move(*port)});
      } else if (action == "remove") {
        // The node is gone: the path is all an unplug needs.
        if (const char* node = udev_device_get_devnode(dev.get())) {
          PortEvent gone{PortEvent::Kind::kUnplugged, {}};
          gone.port.path = node;
          events.push_back(std::move(gone));
        }
      }
    }
    return events;
  }

 private:
  UdevPtr<udev> udev_;
  std::filesystem::path udevd_control_;
  UdevPtr<udev_monitor> monitor_;
};

}  // namespace

std::unique_ptr<PortSource> MakeSystemPortSource() { return MakeUdevPortSource("/run/udev/control"); }

std::unique_ptr<PortSource> MakeUdevPortSource(const std::filesystem::path& udevd_control) {
  return std::make_unique<UdevPortSource>(UdevPtr<udev>(udev_new()), udevd_control);
}

}  // namespace pelikor
