// The serial port object over a real pseudo-terminal, against the simulator.

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <thread>

#include "tests/support/sim_fixture.h"

namespace pelikor::testing {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

constexpr auto kT = kReplyTimeout;

// Waits until the simulator has received count bytes (or 5 s passed).
void AwaitBytes(const sim::SimulatedDevice& d, std::size_t count) {
  const auto until = Clock::now() + 5s;
  while (d.ReceivedBytes().size() < count && Clock::now() < until) std::this_thread::sleep_for(1ms);
}

class SerialChannel : public SimTest {
 protected:
  void SetUp() override {
    SimTest::SetUp();
    Open();
  }
};

TEST_F(SerialChannel, ReplyFollowedByMoreBytesInOneBurst) {
  device->Send("first\r\nsecond\r\npart");
  device->AwaitSent();
  EXPECT_EQ(serial.RecvString(kT), "first");
  EXPECT_EQ(serial.RecvString(kT), "second");
  EXPECT_EQ(serial.RecvString(kT), "");  // "part" has no line end yet
  device->Send("ial\r\n");
  EXPECT_EQ(serial.RecvString(kT), "partial");
}

TEST_F(SerialChannel, OnlyCrLfEndsALine) {
  device->Send("a\rb\nc\n\r\r\n");
  EXPECT_EQ(serial.RecvString(kT), "a\rb\nc\n\r");
}

TEST_F(SerialChannel, CrWithoutLfIsKeptUntilItsLfComes) {
  device->Send("abc\r");
  EXPECT_EQ(serial.RecvString(kT), "");
  EXPECT_EQ(serial.BufferedBytes(), 4u);
  device->Send("\n");
  EXPECT_EQ(serial.RecvString(kT), "abc");
  EXPECT_EQ(serial.BufferedBytes(), 0u);
}

TEST_F(SerialChannel, EachReceiveSaysWhyItsOwnLineDidNotCome) {
  EXPECT_EQ(serial.RecvString(kT), "");
  EXPECT_EQ(serial.LastReceiveError().code, SerialErrc::kTimeout);
  device->Send("line\r\n");
  EXPECT_EQ(serial.RecvString(kT), "line");
  EXPECT_TRUE(serial.LastReceiveError().ok());  // a timeout before is not this call's
  EXPECT_FALSE(serial.LastError().ok());          // while the object still remembers it
}

TEST_F(SerialChannel, EmptyDeviceLineIsTheEmptyReply) {
  device->Send("\r\nnext\r\n");
  EXPECT_EQ(serial.RecvString(kT), "");
  EXPECT_EQ(serial.RecvString(kT), "next");
}

TEST_F(SerialChannel, EachGapGetsTheWholeTimeout) {
  sim::Faults f;
  f.pieces = 4;
  f.piece_gap = 70ms;  // under the timeout each, 210 ms in all
  device->SetFaults(f);
  ASSERT_TRUE(serial.SendString(CommandLine::Probe().bytes()).ok());
  EXPECT_EQ(serial.RecvString(kT), sim::DeviceModel::Greeting());
}

TEST_F(SerialChannel, GapOverTheTimeoutLeavesThePartInLineBuffer) {
  sim::Faults f;
  f.pieces = 2;
  f.piece_gap = 250ms;
  device->SetFaults(f);
  ASSERT_TRUE(serial.SendString(CommandLine::End().bytes()).ok());
  EXPECT_EQ(serial.RecvString(kT), "");
  EXPECT_GT(serial.BufferedBytes(), 0u);
  // The rest comes a gap later; until then each call times out with nothing.
  std::string reply;
  for (const auto until = Clock::now() + 5s; reply.empty() && Clock::now() < until;) reply = serial.RecvString(kT);
  EXPECT_EQ(reply, sim::DeviceModel::EndReply());
}

TEST_F(SerialChannel, BytesQueuedWhileNothingReadsComeOutNext) {
  device->Send("early\r\n");
  device->AwaitSent();
  ASSERT_TRUE(serial.SendString(CommandLine::End().bytes()).ok());
  EXPECT_EQ(serial.RecvString(kT), "early");
  EXPECT_EQ(serial.RecvString(kT), sim::DeviceModel::EndReply());
}

TEST_F(SerialChannel, SendsExactlyTheBytes) {
  const std::string all = CommandLine::BankSelect(1).bytes() + CommandLine::CharWrite(79, ' ').bytes() + CommandLine::ByteWrite(80, 240).bytes() + "\xF8\x00\x0A";
  ASSERT_TRUE(serial.SendString(all).ok());
  AwaitBytes(*device, all.size());
  EXPECT_EQ(device->ReceivedBytes(), all);
}

TEST_F(SerialChannel, OpenWhileOpenKeepsTheFirstPortAndItsUnreadBytes) {
  auto other = StartSim();
  device->Send("unread\r\n");
  device->AwaitSent();
  EXPECT_TRUE(serial.Connect(other->Path()).ok());
  EXPECT_EQ(serial.DevicePath(), device->Path());
  EXPECT_EQ(serial.RecvString(kT), "unread");
}

TEST_F(SerialChannel, UnplugMidReceiveReturnsPromptlyWithoutSpinning) {
  std::thread unplug([&] {
    // The stimulus: the hang-up comes while the receive below waits.
    std::this_thread::sleep_for(40ms);
    device->HangUp();
  });
  timespec cpu0{}, cpu1{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &cpu0);
  const auto t0 = Clock::now();
  EXPECT_EQ(serial.RecvString(kT), "");
  const auto elapsed = Clock::now() - t0;
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &cpu1);
  unplug.join();
  EXPECT_TRUE(serial.HasFailed());
  EXPECT_EQ(serial.LastReceiveError().code, SerialErrc::kHangUp);
  EXPECT_LT(elapsed, kT);  // ended by the hang-up, not by the timeout
  const double cpu_ms = (cpu1.tv_sec - cpu0.tv_sec) * 1e3 + (cpu1.tv_nsec - cpu0.tv_nsec) / 1e6;
  EXPECT_LT(cpu_ms, 20.0);

  // From now on: no wait, nothing written, and it says so.
  const auto t1 = Clock::now();
  EXPECT_EQ(serial.RecvString(kT), "");
  EXPECT_LT(Clock::now() - t1, kT);
  EXPECT_EQ(serial.LastReceiveError().code, SerialErrc::kPortFailed);
  EXPECT_EQ(serial.SendString("E\r").code, SerialErrc::kPortFailed);
  EXPECT_TRUE(serial.IsOpen());
  serial.Close();
  EXPECT_FALSE(serial.HasFailed());
}

TEST_F(SerialChannel, StreamingDeviceIsCutOffAtTheBound) {
  sim::Faults f;
  f.stream = true;
  device->SetFaults(f);
  const auto limit = ChannelSettings{}.receive_call_limit;
  const auto t0 = Clock::now();
  EXPECT_EQ(serial.RecvString(kT), "");
  // Whichever bound comes first, the size of a line or the length of a call.
  EXPECT_LT(Clock::now() - t0, limit + 500ms);
  EXPECT_LE(serial.BufferedBytes(), TBlockSerial::kLineBufferLimit);
  EXPECT_EQ(serial.LastError().code, SerialErrc::kLineTooLong);
}

TEST_F(SerialChannel, OverlongLineIsDroppedUpToItsLineEndAndTheNextLineIsGood) {
  // 70 000 bytes without a line end, then its end and a good line.
  device->Send(std::string(70000, 'x'));
  EXPECT_EQ(serial.RecvString(kT), "");
  device->Send(std::string(500, 'x') + "\r\ngood\r\n");
  EXPECT_EQ(serial.RecvString(kT), "good");
  EXPECT_EQ(serial.BufferedBytes(), 0u);
}

struct RecordingTrace : LinkTrace {
  std::vector<std::string> sent;
  void Sent(std::string_view bytes) override { sent.emplace_back(bytes); }
  void Received(std::string_view) override {}
};

TEST_F(SerialChannel, SendThatCannotFinishGivesUpAndDiscardsTheRest) {
  TBlockSerial short_deadline({.deadlock_timeout = 300ms, .receive_call_limit = ChannelSettings{}.receive_call_limit});
  serial.Close();
  ASSERT_TRUE(short_deadline.Connect(device->Path()).ok());
  ASSERT_TRUE(short_deadline.Config(kDeviceLineSettings).ok());
  RecordingTrace trace;
  short_deadline.SetTrace(&trace);
  sim::Faults f;
  f.deaf = true;
  device->SetFaults(f);
  // Whatever the simulator reads before it turns deaf is far less than big.
  const std::string big(1 << 20, 'x');
  const auto t0 = Clock::now();
  EXPECT_EQ(short_deadline.SendString(big).code, SerialErrc::kTimeout);
  EXPECT_GE(Clock::now() - t0, 300ms);
  EXPECT_FALSE(short_deadline.HasFailed());
  // The trace shows only what went out, never the whole line as sent.
  ASSERT_EQ(trace.sent.size(), 1u);
  EXPECT_LT(trace.sent[0].size(), big.size());
  device->SetFaults({});
  // The line works on: once the cut-off line is ended, a command is answered.
  ASSERT_TRUE(short_deadline.SendString("\r" + CommandLine::End().bytes()).ok());
  EXPECT_EQ(short_deadline.RecvString(kT), sim::DeviceModel::EndReply());
  // The reply came after all the simulator had been sent: the rest of big never went.
  EXPECT_LT(device->ReceivedBytes().size(), big.size());
}

TEST(SerialNoPort, RefusedSendIsNotTraced) {
  TBlockSerial serial;
  RecordingTrace trace;
  serial.SetTrace(&trace);
  EXPECT_EQ(serial.SendString("E\r").code, SerialErrc::kNotOpen);
  EXPECT_TRUE(trace.sent.empty());
}

// The counts a real UART keeps; a pseudo-terminal has none, so tests count here.
struct FakeLineErrors {
  std::atomic<long> frame{0};
  TBlockSerial::LineErrorSource Source() {
    return [this] { return platform::LineErrorCounts{true, frame.load(), 0, 0, 0}; };
  }
};

TEST_F(SerialChannel, ReceiveErrorCountedAnyTimeSinceTheLastCheckEmptiesTheReply) {
  FakeLineErrors errors;
  serial.Close();
  serial.SetLineErrorSource(errors.Source());
  ASSERT_TRUE(serial.Connect(device->Path()).ok());
  ASSERT_TRUE(serial.Config(kDeviceLineSettings).ok());

  // None counted: replies come through.
  device->Send("clean\r\n");
  EXPECT_EQ(serial.RecvString(kT), "clean");

  // Counted between two calls, before the reply's bytes are read.
  errors.frame = 1;
  device->Send("between\r\n");
  EXPECT_EQ(serial.RecvString(kT), "");
  EXPECT_EQ(serial.LastError().code, SerialErrc::kLineError);
  EXPECT_EQ(serial.RecvString(kT), "between");  // kept in LineBuffer, no new error since

  // Counted while the call waits for the bytes, as a real UART does.
  std::thread late([&] {
    // The stimulus: the error and the bytes come while the receive waits.
    std::this_thread::sleep_for(30ms);
    errors.frame = 2;
    device->Send("waiting\r\n");
  });
  EXPECT_EQ(serial.RecvString(kT), "");
  late.join();
  EXPECT_EQ(serial.LastError().code, SerialErrc::kLineError);
}

TEST(SerialNoPort, ReceiveReturnsAtOnceAndSendWritesNothing) {
  TBlockSerial serial;
  const auto t0 = Clock::now();
  EXPECT_EQ(serial.RecvString(kT), "");
  EXPECT_LT(Clock::now() - t0, kT);
  EXPECT_EQ(serial.SendString("E\r").code, SerialErrc::kNotOpen);
  EXPECT_EQ(serial.Config(kDeviceLineSettings).code, SerialErrc::kNotOpen);
}

class TempDir : public ::testing::Test {
 protected:
  void SetUp() override {
    char tmpl[] = "/tmp/pelikor-test-XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    dir = tmpl;
  }
  void TearDown() override {
    std::error_code ignored;
    std::filesystem::remove_all(dir, ignored);
  }
  std::string dir;
};

using SerialOpenErrors = TempDir;

TEST_F(SerialOpenErrors, WhatCannotBeOpenedHoldsNoPort) {
  const std::string file = dir + "/plain.txt";
  const std::string content = "do not touch\n";
  std::ofstream(file) << content;
  struct Row {
    std::string name;
    SerialErrc code;
  };
  const Row rows[] = {{dir + "/missing", SerialErrc::kOpenFailed},
                      {dir, SerialErrc::kOpenFailed},
                      {file, SerialErrc::kNotATerminal},
                      {"/dev/null", SerialErrc::kNotATerminal},
                      {"/dev/ttyS", SerialErrc::kNoSuchPortName},
                      {"COM-3", SerialErrc::kNoSuchPortName}};
  for (const auto& r : rows) {
    TBlockSerial serial;
    EXPECT_EQ(serial.Connect(r.name).code, r.code) << r.name;
    EXPECT_FALSE(serial.IsOpen()) << r.name;
    (void)serial.Config(kDeviceLineSettings);
    (void)serial.SendString(CommandLine::Probe().bytes() + "E\r");
    EXPECT_EQ(serial.RecvString(kT), "");
  }
  std::ifstream in(file, std::ios::binary);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), content);
}

TEST(SerialExclusive, PortThatAnotherProcessHoldsFailsToOpenUntilItLetsGo) {
  auto device = StartSim();
  ASSERT_TRUE(device);
  int ready[2], done[2];
  ASSERT_EQ(pipe(ready), 0);
  ASSERT_EQ(pipe(done), 0);
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    TBlockSerial holder;
    const char ok = holder.Connect(device->Path()).ok() ? 'y' : 'n';
    (void)!write(ready[1], &ok, 1);
    char c;
    (void)!read(done[0], &c, 1);
    holder.Close();
    _exit(0);
  }
  char ok = 0;
  ASSERT_EQ(read(ready[0], &ok, 1), 1);
  EXPECT_EQ(ok, 'y');
  TBlockSerial serial;
  EXPECT_EQ(serial.Connect(device->Path()).code, SerialErrc::kPortBusy);
  EXPECT_FALSE(serial.IsOpen());
  (void)!write(done[1], "x", 1);
  waitpid(child, nullptr, 0);
  for (int fd : {ready[0], ready[1], done[0], done[1]}) close(fd);
  EXPECT_TRUE(serial.Connect(device->Path()).ok());
}

}  // namespace
}  // namespace pelikor::testing
