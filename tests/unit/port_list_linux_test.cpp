// The port sources of Linux: libudev's list against what this machine's
// /sys holds, whatever that is, and the scripted source the tests and the
// screenshots use.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "device/port_list.h"
#include "device/scripted_port_source.h"
#include "tests/support/port_script.h"

namespace pelikor {
namespace {

namespace fs = std::filesystem;
using testing::Ftdi;
using testing::PortScript;

std::optional<std::string> Slurp(const fs::path& p) {
  std::ifstream in(p);
  if (!in) return std::nullopt;
  return std::string{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Read straight from sysfs, with none of libudev: the serial ports there are.
std::vector<std::string> PortsInSys() {
  std::vector<std::string> out;
  std::error_code ec;
  for (fs::directory_iterator it("/sys/class/tty", ec), end; !ec && it != end; it.increment(ec)) {
    const std::string name = it->path().filename().string();
    const auto type = Slurp(it->path() / "type");
    if (ListableTty(name, type ? std::optional<std::string_view>(*type) : std::nullopt)) out.push_back("/dev/" + name);
  }
  std::sort(out.begin(), out.end(), [](const std::string& a, const std::string& b) { return PortPathLess(a, b); });
  return out;
}

TEST(SystemPortSource, ListsThePortsThisMachinesSysHolds) {
  const auto source = MakeSystemPortSource();
  const auto listed = source->List();
  ASSERT_TRUE(listed.ok()) << listed.error().system_error;
  std::vector<std::string> paths;
  for (const PortInfo& p : *listed) {
    paths.push_back(p.path);
    // A by-id name is a link in its folder, and it leads to the port.
    if (!p.by_id.empty()) {
      EXPECT_EQ(p.by_id.rfind("/dev/serial/by-id/", 0), 0u) << p.by_id;
      EXPECT_EQ(fs::canonical(p.by_id), fs::path(p.path));
    }
    RecordProperty("port", p.path + " " + PortDescription(p) + " " + p.driver);
  }
  EXPECT_EQ(paths, PortsInSys());
  // No UART of unknown type slips in (ttyS* with type 0 are common: the kernel makes 4 or 32).
  for (const std::string& path : paths) {
    if (path.rfind("/dev/ttyS", 0) == 0) {
      EXPECT_NE(Slurp("/sys/class/tty/" + path.substr(5) + "/type"), "0\n");
    }
  }
}

TEST(SystemPortSource, WatchesWithoutWaiting) {
  const auto source = MakeSystemPortSource();
  // Netlink may be closed to a container; where it is open, nothing waits.
  if (source->WatchHandle() < 0) GTEST_SKIP() << "no udev monitor here";
  const auto t0 = std::chrono::steady_clock::now();
  (void)source->TakeEvents();
  EXPECT_LT(std::chrono::steady_clock::now() - t0, std::chrono::seconds(1));
}

TEST(ParsePortScriptLine, ReadsPlugsAndUnplugs) {
  const auto plug = ParsePortScriptLine(
      "plug /dev/ttyUSB0;by-id=/dev/serial/by-id/usb-FTDI_FT232R_USB_UART_A50285BI-if00-port0;vendor=FTDI;"
      "product=FT232R USB UART;serial=A50285BI;driver=ftdi_sio");
  ASSERT_TRUE(plug);
  EXPECT_EQ(plug->kind, PortEvent::Kind::kPlugged);
  EXPECT_EQ(plug->port, Ftdi("/dev/ttyUSB0"));

  const auto fields_in_any_order = ParsePortScriptLine("  plug COM3 ; driver=x; serial = 7 ;\r");
  ASSERT_TRUE(fields_in_any_order);
  EXPECT_EQ(fields_in_any_order->port.path, "COM3");
  EXPECT_EQ(fields_in_any_order->port.serial, "7");
  EXPECT_EQ(fields_in_any_order->port.driver, "x");

  const auto unplug = ParsePortScriptLine("unplug /dev/ttyUSB0");
  ASSERT_TRUE(unplug);
  EXPECT_EQ(unplug->kind, PortEvent::Kind::kUnplugged);
  EXPECT_EQ(unplug->port.path, "/dev/ttyUSB0");

  for (const char* bad : {"", "# plug /dev/ttyUSB0", "plug", "plug ;serial=1", "remove /dev/ttyUSB0",
                          "plug /dev/ttyUSB0;colour=red", "plug /dev/ttyUSB0;serial"})
    EXPECT_FALSE(ParsePortScriptLine(bad)) << bad;
}

TEST(ScriptedPortSource, APipeGivesTheStartingListThenEvents) {
  PortScript script;
  script.Plug(Ftdi("/dev/ttyUSB0"));
  script.Write("# comments and half lines wait");
  const auto source = MakeScriptedPortSource(script.path());
  ASSERT_TRUE(source);
  ASSERT_GE(source->WatchHandle(), 0);
  EXPECT_EQ(source->List()->size(), 1u);
  EXPECT_TRUE(source->TakeEvents().empty()) << "the starting list is no news";

  // Unplugged, and back under another number: through the interface as a
  // watcher sees it, the roster knows it for the same adapter.
  PortRoster seen;
  seen.Reset(*source->List());
  script.Unplug("/dev/ttyUSB0");
  script.Write("plug /dev/ttyUSB1;by-id=" + Ftdi("").by_id + ";vendor=FTDI;serial=A50285BI");
  const auto events = source->TakeEvents();
  ASSERT_EQ(events.size(), 2u);
  EXPECT_EQ(events[0].kind, PortEvent::Kind::kUnplugged);
  EXPECT_EQ(events[1].port.path, "/dev/ttyUSB1");
  const auto gone = seen.Apply(events[0]);
  const auto back = seen.Apply(events[1]);
  ASSERT_TRUE(gone && back);
  EXPECT_TRUE(SameAdapter(*gone, *back));
  ASSERT_EQ(source->List()->size(), 1u);
  EXPECT_EQ(source->List()->front().path, "/dev/ttyUSB1");
  EXPECT_TRUE(source->TakeEvents().empty()) << "nothing waits: no wait either";
}

TEST(ScriptedPortSource, AFileIsReadWholeAndNotWatched) {
  PortScript script;
  const fs::path file = script.folder() / "ports.txt";
  std::ofstream(file) << "plug /dev/ttyUSB0;serial=1\nplug /dev/ttyACM0\nunplug /dev/ttyUSB0\nplug /dev/ttyS0\n";
  const auto source = MakeScriptedPortSource(file.string());
  ASSERT_TRUE(source);
  EXPECT_EQ(source->WatchHandle(), -1);
  const auto listed = source->List();
  ASSERT_TRUE(listed.ok());
  std::vector<std::string> paths;
  for (const auto& p : *listed) paths.push_back(p.path);
  EXPECT_EQ(paths, (std::vector<std::string>{"/dev/ttyACM0", "/dev/ttyS0"}));
  EXPECT_FALSE(MakeScriptedPortSource((script.folder() / "missing").string()));
}

}  // namespace
}  // namespace pelikor
