// The port sources of Linux: libudev's list against what this machine's
// /sys holds, whatever that is, the watch it chooses, the kernel's console,
// and the scripted source the tests and the screenshots use.

#include <gtest/gtest.h>
#include <linux/netlink.h>
#include <sys/socket.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "device/kernel_console.h"
#include "device/port_list.h"
#include "device/scripted_port_source.h"
#include "device/udev_port_source.h"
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

namespace pelikor {
namespace {

// A sysfs and a procfs of the test's own: the console as each of the
// kernel's three places says it, and what does not make one.
class KernelConsole : public ::testing::Test {
 protected:
  void SetUp() override {
    roots.sys = script.folder() / "sys";
    roots.proc = script.folder() / "proc";
    for (const char* tty : {"ttyS0", "ttyS1", "ttyUSB0", "console"}) fs::create_directories(roots.sys / "class/tty" / tty);
    fs::create_directories(roots.proc);
  }
  void Write(const fs::path& file, const std::string& text) { std::ofstream(file) << text; }
  void CommandLine(const std::string& text) { Write(roots.proc / "cmdline", text + "\n"); }

  PortScript script;
  KernelRoots roots;
};

TEST_F(KernelConsole, EachOfTheKernelsPlacesNamesIt) {
  EXPECT_FALSE(IsKernelConsole("ttyS0", roots)) << "nothing says so";
  Write(roots.sys / "class/tty/ttyS0/console", "Y\n");
  Write(roots.sys / "class/tty/ttyS1/console", "N\n");
  EXPECT_TRUE(IsKernelConsole("ttyS0", roots));
  EXPECT_FALSE(IsKernelConsole("ttyS1", roots));
  Write(roots.sys / "class/tty/console/active", "tty0 ttyS1\n");
  EXPECT_TRUE(IsKernelConsole("ttyS1", roots));
  EXPECT_FALSE(IsKernelConsole("ttyUSB0", roots));
}

TEST_F(KernelConsole, TheCommandLineCountsUpToItsDoubleDash) {
  const struct {
    const char* cmdline;
    bool ttyS0, ttyUSB0;
  } cases[] = {
      {"quiet console=ttyS0 panic=1", true, false},
      {"console=tty0 console=ttyUSB0,115200n8", false, true},
      {"console=/dev/ttyS0,38400", true, false},
      {"root=/dev/vda -- console=ttyS0 --init-flag", false, false},  // init's words, not the kernel's
      {"xconsole=ttyS0 console=ttyS00", false, false},
  };
  for (const auto& c : cases) {
    CommandLine(c.cmdline);
    EXPECT_EQ(IsKernelConsole("ttyS0", roots), c.ttyS0) << c.cmdline;
    EXPECT_EQ(IsKernelConsole("ttyUSB0", roots), c.ttyUSB0) << c.cmdline;
  }
  EXPECT_FALSE(IsKernelConsole("", roots));
  EXPECT_FALSE(IsKernelConsole("../ttyS0", roots));
}

TEST(ParsePortScriptLine, MarksTheConsoleAndSaysEventsWereLost) {
  const auto console = ParsePortScriptLine("plug /dev/ttyS0;driver=serial;console=yes");
  ASSERT_TRUE(console);
  EXPECT_TRUE(console->port.console);
  EXPECT_FALSE(ParsePortScriptLine("plug /dev/ttyS1")->port.console);
  const auto lost = ParsePortScriptLine("lost");
  ASSERT_TRUE(lost);
  EXPECT_EQ(lost->kind, PortEvent::Kind::kLost);
}

// Events the system dropped (a full socket buffer: ENOBUFS) are made good by
// listing again, and the changes come out as the events that were lost.
TEST(ScriptedPortSource, LostEventsAreMadeGoodByListingAgain) {
  PortScript script;
  const PortInfo first = Ftdi("/dev/ttyUSB0");
  script.Plug(first);
  const auto source = MakeScriptedPortSource(script.path());
  ASSERT_TRUE(source);
  PortRoster roster;
  roster.Reset(*source->List());

  // Unplugged and another plugged, both dropped on the way; then one that comes.
  script.Write("quiet unplug /dev/ttyUSB0");
  script.Write("quiet plug /dev/ttyUSB3;vendor=FTDI;serial=B3");
  script.Write("plug /dev/ttyACM0;driver=cdc_acm");
  auto changes = TakePortChanges(*source, roster);
  ASSERT_EQ(changes.size(), 1u);
  EXPECT_EQ(changes[0].port.path, "/dev/ttyACM0");
  EXPECT_NE(roster.Find("/dev/ttyUSB0"), nullptr) << "nobody said it went";

  script.Write("lost");
  changes = TakePortChanges(*source, roster);
  ASSERT_EQ(changes.size(), 2u);
  EXPECT_EQ(changes[0].kind, PortEvent::Kind::kUnplugged);
  EXPECT_EQ(changes[0].port, first) << "the unplug keeps all that was known of the port";
  EXPECT_EQ(changes[1].kind, PortEvent::Kind::kPlugged);
  EXPECT_EQ(changes[1].port.path, "/dev/ttyUSB3");
  std::vector<std::string> paths;
  for (const auto& p : roster.ports()) paths.push_back(p.path);
  EXPECT_EQ(paths, (std::vector<std::string>{"/dev/ttyACM0", "/dev/ttyUSB3"}));

  // Listing again without a loss said: the same, for a list about to open.
  script.Write("quiet unplug /dev/ttyACM0");
  EXPECT_TRUE(TakePortChanges(*source, roster).empty());
  const auto relisted = RelistPorts(*source, roster);
  ASSERT_TRUE(relisted.ok());
  ASSERT_EQ(relisted->size(), 1u);
  EXPECT_EQ((*relisted)[0].port.path, "/dev/ttyACM0");
  EXPECT_TRUE(RelistPorts(*source, roster)->empty()) << "nothing changed since";
}

// Which netlink group the watch joined: 1 the kernel's events, 2 udevd's.
unsigned WatchedGroup(PortSource& source) {
  sockaddr_nl address{};
  socklen_t size = sizeof address;
  if (getsockname(source.WatchHandle(), reinterpret_cast<sockaddr*>(&address), &size) != 0) return 0;
  return address.nl_groups;
}

TEST(SystemPortSource, WatchesUdevdWhereItRunsElseTheKernel) {
  PortScript script;
  const fs::path control = script.folder() / "control";
  const auto without = MakeUdevPortSource(control);
  if (without->WatchHandle() < 0) GTEST_SKIP() << "netlink is closed here";
  EXPECT_EQ(WatchedGroup(*without), 1u) << "without udevd nobody sends its events";
  std::ofstream(control) << "";
  const auto with = MakeUdevPortSource(control);
  ASSERT_GE(with->WatchHandle(), 0);
  EXPECT_EQ(WatchedGroup(*with), 2u);
}

}  // namespace
}  // namespace pelikor
