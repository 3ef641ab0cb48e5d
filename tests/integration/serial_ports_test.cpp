// pelikor-cli ports in-process: the Czech columns, the JSON, and the probe,
// which goes only where asked and never to a port another program holds.

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <chrono>
#include <fstream>

#include "cli/serial_ports.h"
#include "core/cp1250.h"
#include "device/scripted_port_source.h"
#include "sim/device_model.h"
#include "tests/support/port_script.h"
#include "tests/support/sim_fixture.h"

namespace pelikor::testing {
namespace {

using cli::Exit;

class Ports : public ::testing::Test {
 protected:
  // A source listing exactly these ports, as a script file.
  std::unique_ptr<PortSource> Listing(const std::vector<PortInfo>& ports) {
    const auto file = script.folder() / "ports.txt";
    std::ofstream out(file);
    for (const PortInfo& p : ports)
      out << "plug " << p.path << ";by-id=" << p.by_id << ";vendor=" << p.vendor << ";product=" << p.product
          << ";serial=" << p.serial << ";driver=" << p.driver << (p.console ? ";console=yes" : "") << '\n';
    out.close();
    return MakeScriptedPortSource(file.string());
  }
  static PortInfo Bare(std::string path, std::string driver = {}) {
    PortInfo p;
    p.path = std::move(path);
    p.driver = std::move(driver);
    return p;
  }
  Exit List(const std::vector<PortInfo>& ports, bool json, bool probe, std::vector<std::string> named = {}) {
    const auto source = Listing(ports);
    EXPECT_TRUE(source);
    // A silent port is given up on after one reply wait, as the window does.
    return cli::ListSerialPorts(*source, {json, probe, std::move(named)}, console);
  }
  // The text the table gives the port in its second column.
  std::string Says(const std::string& path) const {
    const auto at = console.out.find(path + ' ');
    if (at == std::string::npos) return {};
    const auto text = console.out.find_first_not_of(' ', at + path.size());
    const auto end = console.out.find("  ", text);
    return console.out.substr(text, end - text);
  }

  PortScript script;
  cli::RecordingConsole console;
};

TEST_F(Ports, ColumnsLineUpByCharacters) {
  PortInfo czech = Bare("/dev/ttyACM0", "cdc_acm");
  czech.product = "Převodník MIDI";
  // The ports are given out of order on purpose; the rows are expected sorted by path.
  ASSERT_EQ(List({Ftdi("/dev/ttyUSB0"), Bare("/dev/ttyS0", "serial"), czech}, false, false), Exit::kDone);
  // Widths count characters, not bytes. "Převodník MIDI" is 14 characters but 16 bytes in UTF-8,
  // and needs 19 spaces to reach the 33 columns set by the 31-character FTDI text and a gap of
  // two. Padding by bytes would pull that row's later columns two places to the left.
  EXPECT_EQ(console.out,
            "PORT          ADAPTÉR                          OVLADAČ   STÁLÉ JMÉNO\n"
            "/dev/ttyACM0  Převodník MIDI                   cdc_acm   –\n"
            "/dev/ttyS0    –                                serial    –\n"
            "/dev/ttyUSB0  FTDI FT232R USB UART (A50285BI)  ftdi_sio  "
            "/dev/serial/by-id/usb-FTDI_FT232R_USB_UART_A50285BI-if00-port0\n");
  EXPECT_EQ(console.err, "");
}

TEST_F(Ports, NoneFoundIsSaidAndNoFailure) {
  EXPECT_EQ(List({}, false, false), Exit::kDone);
  EXPECT_EQ(console.out, "Nenalezen žádný sériový port.\n");
  // Without this the Czech sentence would stand before the JSON and the parse would throw.
  console.out.clear();
  EXPECT_EQ(List({}, true, false), Exit::kDone);
  EXPECT_EQ(nlohmann::json::parse(console.out), nlohmann::json::array());
}

TEST_F(Ports, JsonHoldsEveryField) {
  ASSERT_EQ(List({Ftdi("/dev/ttyUSB0"), Bare("/dev/ttyS0", "serial")}, true, false), Exit::kDone);
  const auto list = nlohmann::json::parse(console.out);
  ASSERT_EQ(list.size(), 2u);
  EXPECT_EQ(list[0]["port"], "/dev/ttyS0");
  EXPECT_EQ(list[0]["stable_name"], "/dev/ttyS0");
  EXPECT_EQ(list[0]["by_id"], "");
  const PortInfo f = Ftdi("/dev/ttyUSB0");
  EXPECT_EQ(list[1], (nlohmann::json{{"port", f.path}, {"stable_name", f.by_id}, {"by_id", f.by_id},
                                     {"vendor", "FTDI"}, {"product", "FT232R USB UART"}, {"serial", "A50285BI"},
                                     {"driver", "ftdi_sio"}, {"description", "FTDI FT232R USB UART (A50285BI)"},
                                     {"console", false}}));
  EXPECT_FALSE(list[1].contains("probe")) << "nothing was probed, so nothing is said of it";
}

TEST_F(Ports, ListingAloneSendsNothing) {
  const auto device = StartSim();
  ASSERT_TRUE(device);
  for (const bool json : {false, true}) ASSERT_EQ(List({Bare(device->Path())}, json, false), Exit::kDone);
  EXPECT_EQ(device->ReceivedBytes(), "");
}

// One device for each outcome of a probe that reaches a port: it greets, it is held, or it stays
// silent.
struct ProbeFixture {
  std::unique_ptr<sim::SimulatedDevice> answering = StartSim();
  std::unique_ptr<sim::SimulatedDevice> held = StartSim();
  // The lambda is called on the spot, since a member initializer has no room for statements that
  // set a fault.
  std::unique_ptr<sim::SimulatedDevice> silent = StartSim({"", "", [] {
                                                               sim::Faults f;
                                                               f.silent = true;
                                                               return f;
                                                             }()});
  // Declared after held because members are built in order and this one needs the path. The handle
  // lives as long as the fixture, and being open in this same process is enough for the port to be
  // reported as held.
  platform::Port holder = platform::Port::Open(held->DevicePath()).value();
};

TEST_F(Ports, ProbeGreetsWhereTheDeviceIsAndPassesHeldPortsBy) {
  ProbeFixture f;
  // A path in the script's own folder where nothing is created, so opening it has to fail.
  const std::string missing = (script.folder() / "ttyUSB9").string();
  const std::vector<PortInfo> ports{Bare(f.answering->DevicePath()), Bare(f.held->DevicePath()),
                                    Bare(f.silent->DevicePath()), Bare(missing)};
  // Busy, silent and missing ports are results in their rows; the listing itself still ends as
  // done.
  ASSERT_EQ(List(ports, false, true), Exit::kDone);
  const std::string greeting = Cp1250ToUtf8ForDisplay(sim::DeviceModel::Greeting());
  EXPECT_NE(console.out.find("ZAŘÍZENÍ"), std::string::npos) << console.out;
  // The device column follows the port's, padded to the longest path.
  const auto says = [&](const std::string& path, const std::string& what) {
    // The space ends the path: without it, /dev/pts/1 would also be found inside /dev/pts/12.
    const auto at = console.out.find(path + ' ');
    if (at == std::string::npos) return false;
    const auto text = console.out.find_first_not_of(' ', at + path.size());
    return console.out.compare(text, what.size(), what) == 0;
  };
  EXPECT_TRUE(says(f.answering->DevicePath(), "pozdrav: " + greeting)) << console.out;
  EXPECT_TRUE(says(f.held->DevicePath(), "drží jiný program (nezkoušeno)")) << console.out;
  EXPECT_TRUE(says(f.silent->DevicePath(), "neodpovídá")) << console.out;
  EXPECT_TRUE(says(missing, "nelze otevřít")) << console.out;

  // The probe, then the end command that closes the session it began.
  EXPECT_EQ(f.answering->Lines(), (std::vector<std::string>{"", "E"}));
  EXPECT_EQ(f.held->ReceivedBytes(), "") << "a port another program holds gets no byte";
  // Let go of: the device is free for the next program.
  EXPECT_TRUE(platform::Port::Open(f.answering->DevicePath()).ok());
}

TEST_F(Ports, ProbeInJson) {
  ProbeFixture f;
  ASSERT_EQ(List({Bare(f.answering->DevicePath()), Bare(f.held->DevicePath()), Bare(f.silent->DevicePath())}, true,
                 true),
            Exit::kDone);
  const auto list = nlohmann::json::parse(console.out);
  ASSERT_EQ(list.size(), 3u);
  std::map<std::string, nlohmann::json> by_port;
  // Looked up by port name, because the pseudo-terminals' numbers, and with them the order of the
  // list, differ from run to run.
  for (const auto& item : list) by_port[item["port"]] = item["probe"];
  EXPECT_EQ(by_port[f.answering->DevicePath()],
            (nlohmann::json{{"result", "greeting"}, {"greeting", Cp1250ToUtf8ForDisplay(sim::DeviceModel::Greeting())}}));
  // Exact comparison again: only an answering port has a greeting key beside its result.
  EXPECT_EQ(by_port[f.held->DevicePath()], (nlohmann::json{{"result", "busy"}}));
  EXPECT_EQ(by_port[f.silent->DevicePath()], (nlohmann::json{{"result", "no_answer"}}));
}

TEST_F(Ports, AListTheSystemRefusesIsAFailure) {
  // Only List matters here; the other two methods are there because the interface demands them.
  struct Refusing : PortSource {
    Result<std::vector<PortInfo>, PortListError> List() override { return Fail(PortListError{EACCES}); }
    int WatchHandle() override { return -1; }
    std::vector<PortEvent> TakeEvents() override { return {}; }
  } refusing;
  EXPECT_EQ(cli::ListSerialPorts(refusing, {}, console), Exit::kDevice);
  // The failure goes to standard error alone, so a program reading the list gets no half-made
  // output.
  EXPECT_EQ(console.out, "");
  // Only the start is compared, because the reason after the colon is not fixed by this test.
  EXPECT_EQ(console.err.rfind("Seznam sériových portů nelze zjistit: ", 0), 0u) << console.err;
}

// The kernel's console is marked, and a probe passes it by unless it is
// named: a probe would switch it to the device's settings and write to it.
TEST_F(Ports, TheConsoleIsMarkedAndProbedOnlyWhenNamed) {
  ProbeFixture f;
  PortInfo console_port = Bare(f.silent->DevicePath(), "serial");
  console_port.console = true;
  const std::vector<PortInfo> ports{Bare(f.answering->DevicePath()), console_port};
  const std::string greeting = "pozdrav: " + Cp1250ToUtf8ForDisplay(sim::DeviceModel::Greeting());

  ASSERT_EQ(List(ports, false, false), Exit::kDone);
  EXPECT_EQ(Says(console_port.path), "systémová konzole") << console.out;
  console.out.clear();
  ASSERT_EQ(List(ports, false, true), Exit::kDone);
  EXPECT_EQ(Says(f.answering->DevicePath()), greeting) << console.out;
  EXPECT_EQ(Says(console_port.path), "systémová konzole (nezkoušeno)") << console.out;
  EXPECT_EQ(f.silent->ReceivedBytes(), "") << "the console got a byte";
  console.out.clear();
  ASSERT_EQ(List(ports, true, true), Exit::kDone);
  const auto list = nlohmann::json::parse(console.out);
  ASSERT_EQ(list.size(), 2u);
  EXPECT_EQ(list[1]["console"], true);
  EXPECT_EQ(list[1]["probe"], (nlohmann::json{{"result", "console"}}));
  EXPECT_EQ(f.silent->ReceivedBytes(), "");

  // Named, it is probed, and only what is named is: here the answering one
  // stays untouched, and a port the list lacks is tried as named.
  f.answering->ClearRecord();
  console.out.clear();
  ASSERT_EQ(List(ports, false, true, {console_port.path, f.held->DevicePath()}), Exit::kDone);
  EXPECT_EQ(Says(console_port.path), "neodpovídá") << console.out;
  EXPECT_EQ(Says(f.held->DevicePath()), "drží jiný program (nezkoušeno)") << console.out;
  EXPECT_EQ(Says(f.answering->DevicePath()), "–") << console.out;
  EXPECT_EQ(f.silent->Lines(), (std::vector<std::string>{""}));
  EXPECT_EQ(f.answering->ReceivedBytes(), "");
}

sim::Faults Replying(std::string reply) {
  sim::Faults f;
  f.replies[""] = std::move(reply);
  return f;
}

// What answers but is no device (a flood, a modem, a terminal's noise) is
// said so, its first bytes shown escaped; a too-long line is no greeting,
// and one too long to be a line at all is no silence either.
TEST_F(Ports, RepliesThatAreNoGreetingAreSaidAsSuchWithTheirFirstBytes) {
  const struct {
    std::string reply;
    std::string said;
  } cases[] = {
      {std::string(120, 'x'), "odpovídá, ale ne jako zařízení: xxxxxxxxxxxxxxxx…"},
      {std::string(60000, 'x'), "odpovídá, ale ne jako zařízení: xxxxxxxxxxxxxxxx…"},
      {std::string(70000, 'x'), "odpovídá, ale ne jako zařízení: xxxxxxxxxxxxxxxx…"},
      {"\x1B[2J\x1B]0;PWNED\x07", "odpovídá, ale ne jako zařízení: \\x1B[2J\\x1B]0;PWNED\\x07"},
      {"Pozdrav s \x81", "odpovídá, ale ne jako zařízení: Pozdrav s \\x81"},  // no Windows-1250 there
      {std::string(80, 'g'), "pozdrav: " + std::string(80, 'g')},  // as long as a greeting may be
  };
  std::vector<std::unique_ptr<sim::SimulatedDevice>> devices;
  std::vector<PortInfo> ports;
  for (const auto& c : cases) {
    devices.push_back(StartSim({"", "", Replying(c.reply)}));
    ASSERT_TRUE(devices.back());
    ports.push_back(Bare(devices.back()->DevicePath()));
  }
  ASSERT_EQ(List(ports, false, true), Exit::kDone);
  for (std::size_t i = 0; i < std::size(cases); ++i)
    EXPECT_EQ(Says(devices[i]->DevicePath()), cases[i].said) << console.out;
  for (const auto& line : [&] {
         std::vector<std::string> lines;
         for (std::size_t at = 0, end; (end = console.out.find('\n', at)) != std::string::npos; at = end + 1)
           lines.push_back(console.out.substr(at, end - at));
         return lines;
       }())
    EXPECT_LT(line.size(), 200u) << line;

  console.out.clear();
  ASSERT_EQ(List({ports[3]}, true, true), Exit::kDone);
  EXPECT_EQ(nlohmann::json::parse(console.out)[0]["probe"],
            (nlohmann::json{{"result", "not_device"}, {"first_bytes", "\\x1B[2J\\x1B]0;PWNED\\x07"}}));
}

// The probes run side by side: ports that each keep their probe to its time
// limit (a line that trickles in for longer) are all asked at the start.
TEST_F(Ports, PortsAreProbedSideBySide) {
  sim::Faults streaming = Replying(std::string(200, 'x'));
  streaming.pieces = 50;
  streaming.piece_gap = std::chrono::milliseconds{60};
  std::vector<std::unique_ptr<sim::SimulatedDevice>> devices;
  std::vector<PortInfo> ports;
  for (int i = 0; i < 3; ++i) {
    devices.push_back(StartSim({"", "", streaming}));
    ASSERT_TRUE(devices.back());
    ports.push_back(Bare(devices.back()->DevicePath()));
  }
  ASSERT_EQ(List(ports, false, true), Exit::kDone);
  std::vector<sim::Clock::time_point> asked;
  for (const auto& d : devices) {
    EXPECT_EQ(Says(d->DevicePath()).rfind("odpovídá, ale ne jako zařízení: ", 0), 0u) << console.out;
    const auto lines = d->Received();
    ASSERT_FALSE(lines.empty());
    asked.push_back(lines.front().at);
  }
  const auto [first, last] = std::minmax_element(asked.begin(), asked.end());
  // One after another, each would begin once the one before had used up its 2 s.
  EXPECT_LT(*last - *first, std::chrono::seconds(1));
}

// An adapter's texts are shown escaped, and a long one is cut to its column.
TEST_F(Ports, AdapterTextsAreEscapedAndCapped) {
  PortInfo odd = Bare("/dev/ttyUSB0", "ftdi\x1B[31m");
  odd.vendor = "Evil\x1B[2J";
  odd.product = std::string(100, 'P');
  ASSERT_EQ(List({odd}, false, false), Exit::kDone);
  EXPECT_EQ(console.out.find('\x1B'), std::string::npos) << console.out;
  const std::string adapter = Says("/dev/ttyUSB0");
  EXPECT_EQ(adapter.rfind("Evil\\x1B[2J PPP", 0), 0u) << adapter;
  EXPECT_EQ(adapter.size(), 48u - 1 + std::string("…").size()) << adapter;
  EXPECT_NE(console.out.find("ftdi\\x1B[31m"), std::string::npos) << console.out;
}

}  // namespace
}  // namespace pelikor::testing
