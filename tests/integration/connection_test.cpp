// Connecting and disconnecting against the simulator, headless.

#include "flows/connect_flow.h"

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <thread>

#include "wording/messages.h"
#include "tests/support/fake_ui.h"
#include "tests/support/sim_fixture.h"

namespace pelikor::testing {
namespace {

using namespace std::chrono_literals;
using sim::DeviceModel;

// The recording UI logs a message box as "message:" plus its text. A failed open and an unanswered
// connect both show this wording; where the cause of a failed open is known, it follows after a
// newline.
const std::string kWrongPort = "message:" + std::string(wording::msg::kWrongPortOrNoDevice);

// Runs the connect and disconnect flows on the link and simulated device that SimTest provides,
// with a UI that records what was shown instead of opening boxes. The tests then compare three
// views: the flow's result, the UI events and the bytes the device received.
class Connecting : public SimTest {
 protected:
  void SetUp() override {
    SimTest::SetUp();
    // The path comes from the device, so the base set-up has to run first. Tests that need another
    // port overwrite this box before calling Connect().
    ui.boxes[Box::kPort] = device->Path();
  }
  ConnectResult Connect() { return ConnectDevice(link, ui); }
  bool Disconnect() { return DisconnectDevice(link, ui); }

  FakeUi ui;
};

TEST_F(Connecting, IdleToConnectedShowsTheGreetingWhole) {
  EXPECT_EQ(Connect(), ConnectResult::kConnected);
  EXPECT_EQ(link.connected(), true);
  EXPECT_EQ(ui.events, std::vector<std::string>{"reply:" + DeviceModel::Greeting()});
  // Connecting sends a lone carriage return, which the device records as one empty line. The byte
  // check below also rules out a line feed or anything else sent along with it.
  EXPECT_EQ(device->Lines(), std::vector<std::string>{""});
  EXPECT_EQ(device->ReceivedBytes(), "\r");
}

TEST_F(Connecting, FlagIsSetWhileTheGreetingIsShownAndStillSetWhileTheEndReplyIs) {
  std::vector<int> seen;
  // Samples the flag from inside each open box. One sample for the greeting and one for the end
  // reply give {1, 1}, so the flag is set before the first box and cleared only after the second.
  ui.while_box_open = [&](const std::string&) { seen.push_back(link.connected() ? 1 : 0); };
  ASSERT_EQ(Connect(), ConnectResult::kConnected);
  ASSERT_TRUE(Disconnect());
  EXPECT_EQ(seen, (std::vector<int>{1, 1}));
  EXPECT_EQ(link.connected(), false);
}

TEST_F(Connecting, NameThatOpensNothingShowsTheErrorAtOnce) {
  ui.boxes[Box::kPort] = "/dev/ttyS";
  const auto t0 = std::chrono::steady_clock::now();
  EXPECT_EQ(Connect(), ConnectResult::kOpenFailed);
  // Without an open port there is no reply to wait for, so the failure has to come back sooner
  // than one reply timeout.
  EXPECT_LT(std::chrono::steady_clock::now() - t0, kReplyTimeout);
  EXPECT_EQ(ui.events, std::vector<std::string>{kWrongPort});
  EXPECT_FALSE(serial.IsOpen());
  EXPECT_EQ(link.connected(), false);
  // The corrected name opens that port.
  ui.boxes[Box::kPort] = device->Path();
  EXPECT_EQ(Connect(), ConnectResult::kConnected);
}

TEST_F(Connecting, SilentDeviceLeavesThePortOpenNotConnected) {
  sim::Faults f;
  f.silent = true;
  device->SetFaults(f);
  EXPECT_EQ(Connect(), ConnectResult::kNoAnswer);
  EXPECT_EQ(ui.events, std::vector<std::string>{kWrongPort});
  // The message is the same as for a failed open; only the result and the open port tell the two
  // cases apart.
  EXPECT_TRUE(serial.IsOpen());
  EXPECT_EQ(link.connected(), false);
  // Same port again, now answering.
  device->SetFaults({});
  EXPECT_EQ(Connect(), ConnectResult::kConnected);
  // One empty line per attempt: the silent device still recorded the first carriage return, and
  // the retry sent its own.
  EXPECT_EQ(device->Lines(), (std::vector<std::string>{"", ""}));
}

TEST_F(Connecting, EmptyLineFromTheDeviceIsNoAnswer) {
  sim::Faults f;
  f.empty_lines = true;
  device->SetFaults(f);
  EXPECT_EQ(Connect(), ConnectResult::kNoAnswer);
  EXPECT_EQ(link.connected(), false);
}

TEST_F(Connecting, UnfinishedGreetingBeginsTheNextReply) {
  sim::Faults f;
  // The carriage return alone does not finish the line, so the first attempt times out with the
  // greeting's bytes already received. They must be kept for the line feed sent below to complete
  // them.
  f.cr_without_lf = true;
  device->SetFaults(f);
  EXPECT_EQ(Connect(), ConnectResult::kNoAnswer);
  device->SetFaults({});
  device->Send("\n");  // completes the first greeting
  device->AwaitSent();
  EXPECT_EQ(Connect(), ConnectResult::kConnected);
  EXPECT_EQ(ui.events.back(), "reply:" + DeviceModel::Greeting());
}

TEST_F(Connecting, ConnectWhileConnectedSendsAndShowsNothing) {
  ASSERT_EQ(Connect(), ConnectResult::kConnected);
  device->ClearRecord();
  ui.events.clear();
  // A different name that exists, so the unchanged device path at the end shows that the box has
  // no effect while connected.
  ui.boxes[Box::kPort] = "/dev/null";
  EXPECT_EQ(Connect(), ConnectResult::kAlreadyConnected);
  EXPECT_TRUE(NothingBeforeAFence(serial, *device));
  EXPECT_TRUE(ui.events.empty());
  EXPECT_EQ(serial.DevicePath(), device->Path());
}

TEST_F(Connecting, DisconnectSendsTheEndCommandAndKeepsThePortOpen) {
  ASSERT_EQ(Connect(), ConnectResult::kConnected);
  // Drops the connect's own carriage return; otherwise the bytes compared below would be "\rE\r".
  device->ClearRecord();
  ui.events.clear();
  EXPECT_TRUE(Disconnect());
  EXPECT_EQ(ui.events, std::vector<std::string>{"reply:" + DeviceModel::EndReply()});
  EXPECT_EQ(device->ReceivedBytes(), "E\r");
  EXPECT_EQ(link.connected(), false);
  EXPECT_TRUE(serial.IsOpen());
}

TEST_F(Connecting, DisconnectWhileNotConnectedSendsNothing) {
  // Covers the first of two unconnected states, with no port opened yet. The second, a port left
  // open by an unanswered connect, follows.
  EXPECT_FALSE(Disconnect());
  sim::Faults f;
  f.silent = true;
  device->SetFaults(f);
  (void)Connect();  // port open, not connected
  device->ClearRecord();
  ui.events.clear();
  EXPECT_FALSE(Disconnect());
  EXPECT_TRUE(NothingBeforeAFence(serial, *device));
  EXPECT_TRUE(ui.events.empty());
}

TEST_F(Connecting, UnansweredEndCommandShowsAnEmptyBoxAndClearsTheFlag) {
  ASSERT_EQ(Connect(), ConnectResult::kConnected);
  sim::Faults f;
  f.silent = true;
  device->SetFaults(f);
  ui.events.clear();
  EXPECT_TRUE(Disconnect());
  // A missing end reply is shown as an empty reply, not as the wrong-port message, and the
  // disconnect still counts as done.
  EXPECT_EQ(ui.events, std::vector<std::string>{"reply:"});
  EXPECT_EQ(link.connected(), false);
}

TEST_F(Connecting, SecondLineAfterTheGreetingIsTheNextReplyAcrossADisconnect) {
  sim::Faults f;
  // Replies are matched by order alone, so one surplus line shifts everything after it: the
  // disconnect reads the extra line, and the next connect reads the end reply and accepts it as a
  // greeting.
  f.extra_line = true;
  device->SetFaults(f);
  ASSERT_EQ(Connect(), ConnectResult::kConnected);
  device->SetFaults({});  // the extra line came with the greeting, already here
  ASSERT_TRUE(Disconnect());
  EXPECT_EQ(ui.events.back(), "reply:nevyzadany radek");
  // The end command's own reply is still queued: the next connect reads it.
  ASSERT_EQ(Connect(), ConnectResult::kConnected);
  EXPECT_EQ(ui.events.back(), "reply:" + DeviceModel::EndReply());
}

TEST_F(Connecting, SameNameAfterDisconnectKeepsThePortAndItsQueue) {
  ASSERT_EQ(Connect(), ConnectResult::kConnected);
  ASSERT_TRUE(Disconnect());
  device->Send("queued\r\n");
  device->AwaitSent();
  ASSERT_EQ(Connect(), ConnectResult::kConnected);
  // Reading the queued line instead of a new greeting shows that the port was neither reopened nor
  // flushed.
  EXPECT_EQ(ui.events.back(), "reply:queued");
}

TEST_F(Connecting, DifferentNameWhileNotConnectedOpensTheNamedPort) {
  auto second = StartSim();
  ASSERT_TRUE(second);
  sim::Faults f;
  f.silent = true;
  device->SetFaults(f);
  ASSERT_EQ(Connect(), ConnectResult::kNoAnswer);  // the first port has no answering device
  ui.boxes[Box::kPort] = second->Path();
  EXPECT_EQ(Connect(), ConnectResult::kConnected);
  EXPECT_EQ(serial.DevicePath(), second->Path());
  // Still just the carriage return of the first attempt; the second one went to the newly named
  // port.
  EXPECT_EQ(device->Lines().size(), 1u);
  EXPECT_EQ(second->Lines(), std::vector<std::string>{""});
  // And after a disconnect the corrected name counts too.
  ASSERT_TRUE(Disconnect());
  ui.boxes[Box::kPort] = device->Path();
  device->SetFaults({});
  EXPECT_EQ(Connect(), ConnectResult::kConnected);
  EXPECT_EQ(serial.DevicePath(), device->Path());
}

TEST_F(Connecting, PortHeldByAnotherProgramSaysSo) {
  TBlockSerial other;
  ASSERT_TRUE(other.Connect(device->Path()).ok());
  EXPECT_EQ(Connect(), ConnectResult::kOpenFailed);
  EXPECT_EQ(ui.events, std::vector<std::string>{kWrongPort + "\n" + std::string(wording::msg::kPortBusy)});
}

TEST(ConnectingReplugged, FailedPortIsOpenedAnew) {
  // The process id keeps parallel runs apart, and the fixed link name lets the same box text reach
  // the device again after replugging.
  const std::string path = "/tmp/pelikor-test-replug-" + std::to_string(getpid());
  auto device = StartSim({.link = path, .memory_file = {}, .faults = {}});
  ASSERT_TRUE(device);
  DeviceLink link;
  FakeUi ui;
  ui.boxes[Box::kPort] = path;
  ASSERT_EQ(ConnectDevice(link, ui), ConnectResult::kConnected);
  ASSERT_TRUE(DisconnectDevice(link, ui));
  // The disconnect left the port open, so the next connect uses the dead port and gets no answer
  // rather than a failed open. Once that has failed, the unchanged name must not keep it from
  // being reopened.
  device->HangUp();
  EXPECT_EQ(ConnectDevice(link, ui), ConnectResult::kNoAnswer);  // unplugged
  const auto replugged = device->Replug();
  ASSERT_TRUE(replugged.ok()) << replugged.what;
  EXPECT_EQ(ConnectDevice(link, ui), ConnectResult::kConnected);
  EXPECT_EQ(link.DevicePath(), path);
}

TEST(ConnectingDenied, AccessDeniedSaysWhatToDo) {
  auto device = StartSim();
  ASSERT_TRUE(device);
  // No one but root may open it, the owner included (the simulator runs as us).
  ASSERT_EQ(chmod(device->DevicePath().c_str(), 0), 0);
  // The child's recorded events exist only in its own memory after the fork, so the message text
  // comes back through this pipe.
  int out[2];
  ASSERT_EQ(pipe(out), 0);
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    // As an ordinary user outside the device's group.
    if (getuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) _exit(2);
    DeviceLink link;
    FakeUi ui;
    ui.boxes[Box::kPort] = device->DevicePath();
    (void)ConnectDevice(link, ui);
    const std::string shown = ui.events.empty() ? "" : ui.events.front();
    (void)!write(out[1], shown.data(), shown.size());
    // Leaves at once, so the child neither runs the rest of the test nor destroys its copy of the
    // simulator handle.
    _exit(0);
  }
  // While the parent holds a write end, the read loop below would never see the end of the data.
  close(out[1]);
  std::string shown;
  char buf[512];
  for (ssize_t n; (n = read(out[0], buf, sizeof buf)) > 0;) shown.append(buf, static_cast<std::size_t>(n));
  close(out[0]);
  int status = 0;
  waitpid(child, &status, 0);
  // Status 2 means the child gave up before connecting. This has to come before the comparison,
  // which would fail on the empty text.
  if (WIFEXITED(status) && WEXITSTATUS(status) == 2) GTEST_SKIP() << "cannot drop privileges here";
  EXPECT_EQ(shown, kWrongPort + "\n" + std::string(wording::msg::kAccessDenied));
}

}  // namespace
}  // namespace pelikor::testing
