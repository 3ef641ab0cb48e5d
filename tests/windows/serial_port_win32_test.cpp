// The Windows serial port against the simulator. The Linux side
// (wine_test.cpp) serves the simulator on the port named by PELIKOR_TEST_PORT
// (COM7 by default) with the faults each suite needs, and runs one suite at a time.

#define WIN32_LEAN_AND_MEAN
#define NOMINMAX
#include <windows.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "device/commands.h"
#include "device/device_link.h"
#include "device/tblock_serial.h"
#include "slots/slot_address.h"

namespace pelikor {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

const std::string kGreeting = "Pelikor SysEx pam\xEC\x9D 64\xD7" "32 B, verze 1.0";

std::string PortName() {
  const char* p = std::getenv("PELIKOR_TEST_PORT");
  return p && *p ? p : "COM7";
}

// Wine lets any number of handles open one port; Windows' serial driver does not.
bool UnderWine() {
  const HMODULE ntdll = ::GetModuleHandleW(L"ntdll.dll");
  return ntdll && ::GetProcAddress(ntdll, "wine_get_version");
}

class PortTest : public ::testing::Test {
 protected:
  void Open(TBlockSerial& s) {
    ASSERT_TRUE(s.Connect(PortName()).ok()) << s.LastError().text();
    ASSERT_TRUE(s.Config(kDeviceLineSettings).ok()) << s.LastError().text();
  }
  TBlockSerial serial;
};

// --- the simulator answering as the device does ---

using Answering = PortTest;

TEST_F(Answering, ComNameOpensTheSystemPortAndTheProbeIsAnswered) {
  Open(serial);
  EXPECT_EQ(serial.DevicePath(), R"(\\.\COM)" + PortName().substr(3));
  ASSERT_TRUE(serial.SendString("\r").ok());
  EXPECT_EQ(serial.RecvString(kReplyTimeout), kGreeting) << serial.LastError().text();
  EXPECT_EQ(serial.BufferedBytes(), 0u);
}

TEST_F(Answering, LinkConnectsReadsACellAndEnds) {
  DeviceLink link;
  const auto greeting = link.Connect(PortName());
  ASSERT_TRUE(greeting) << greeting.error().open.text();
  EXPECT_EQ(*greeting, kGreeting);
  (void)link.Run(CommandLine::BankSelect(0));
  EXPECT_EQ(link.Run(CommandLine::CharRead(SlotAddress{0, 2}.description(0))).reply, "\x8E");  // Ž
  EXPECT_TRUE(link.SendEnd().has_value());
}

TEST_F(Answering, PortIsFreeAgainAfterClose) {
  Open(serial);
  serial.Close();
  EXPECT_FALSE(serial.IsOpen());
  TBlockSerial again;
  Open(again);
  ASSERT_TRUE(again.SendString("\r").ok());
  EXPECT_EQ(again.RecvString(kReplyTimeout), kGreeting);
}

TEST_F(Answering, SecondOpenOfAHeldPortIsBusy) {
  if (UnderWine()) GTEST_SKIP() << "Wine does not hold serial ports exclusively";
  Open(serial);
  TBlockSerial second;
  EXPECT_EQ(second.Connect(PortName()).code, SerialErrc::kPortBusy);
  EXPECT_FALSE(second.IsOpen());
}

TEST_F(Answering, NamesThatAreNoSerialPortAreRefused) {
  EXPECT_EQ(serial.Connect("COM250").code, SerialErrc::kOpenFailed);
  EXPECT_EQ(serial.Connect("COM-1").code, SerialErrc::kNoSuchPortName);
  EXPECT_EQ(serial.Connect("NUL").code, SerialErrc::kNotATerminal);

  // A file under a typed name is opened only to be refused, and stays as it was.
  const auto file = std::filesystem::temp_directory_path() / ("pelikor-not-a-port-" +
                                                              std::to_string(::GetCurrentProcessId()));
  { std::ofstream(file) << "keep"; }
  EXPECT_EQ(serial.Connect(file.string()).code, SerialErrc::kNotATerminal);
  EXPECT_FALSE(serial.IsOpen());
  EXPECT_EQ(serial.SendString("\r").code, SerialErrc::kNotOpen);
  std::ifstream in(file);
  std::string kept;
  in >> kept;
  in.close();
  EXPECT_EQ(kept, "keep");
  std::filesystem::remove(file);
}

// --- a device that never answers ---

using Silent = PortTest;

TEST_F(Silent, ReceiveEndsAtTheReplyTimeout) {
  Open(serial);
  ASSERT_TRUE(serial.SendString("\r").ok());
  const auto start = Clock::now();
  EXPECT_EQ(serial.RecvString(150ms), "");
  EXPECT_GE(Clock::now() - start, 150ms);
  EXPECT_EQ(serial.LastError().code, SerialErrc::kTimeout);
  EXPECT_FALSE(serial.HasFailed());
}

// --- a reply in four pieces, 80 ms apart ---

using Trickling = PortTest;

TEST_F(Trickling, EachGapGetsTheWholeTimeout) {
  Open(serial);
  ASSERT_TRUE(serial.SendString("\r").ok());
  const auto start = Clock::now();
  // Longer in all than the timeout; no gap is.
  EXPECT_EQ(serial.RecvString(150ms), kGreeting) << serial.LastError().text();
  // The pieces span 240 ms of the simulator's clock; under Wine this clock
  // may run a few hundred ppm apart from it, so only "well past the timeout".
  EXPECT_GT(Clock::now() - start, 200ms);
}

// --- bytes without line ends, all the time ---

using Streaming = PortTest;

TEST_F(Streaming, ReceiveEndsAtTheCallLimit) {
  // Short enough that the stream's bytes stay below the line buffer's bound.
  TBlockSerial s(ChannelSettings{30000ms, 200ms});
  Open(s);
  const auto start = Clock::now();
  EXPECT_EQ(s.RecvString(100ms), "");
  EXPECT_GE(Clock::now() - start, 200ms);
  EXPECT_EQ(s.LastError().code, SerialErrc::kLineTooLong);
  EXPECT_GT(s.BufferedBytes(), 0u);
}

// --- a device that reads nothing, so the line backs up ---

using Deaf = PortTest;

TEST_F(Deaf, SendGivesUpAtTheDeadlockTimeout) {
  TBlockSerial s(ChannelSettings{300ms, 2000ms});
  Open(s);
  const auto start = Clock::now();
  EXPECT_EQ(s.SendString(std::string(1 << 20, 'x')).code, SerialErrc::kTimeout);
  EXPECT_GE(Clock::now() - start, 300ms);
  EXPECT_FALSE(s.HasFailed());
  // The port still works for what comes next.
  EXPECT_TRUE(s.IsOpen());
}

// --- a device unplugged after the first command ---

using HangingUp = PortTest;

TEST_F(HangingUp, PortFailsAndSaysSo) {
  Open(serial);
  ASSERT_TRUE(serial.SendString("\r").ok());
  // Whichever call notices the hang-up first marks the port failed; later
  // calls refuse without touching it.
  bool failed = false;
  for (int i = 0; i < 20 && !failed; ++i) {
    (void)serial.RecvString(kReplyTimeout);
    if ((failed = serial.HasFailed())) break;  // a later call would only refuse
    (void)serial.SendString("\r");
    failed = serial.HasFailed();
  }
  ASSERT_TRUE(failed);
  EXPECT_EQ(serial.LastError().code, SerialErrc::kHangUp) << serial.LastError().text();
  EXPECT_EQ(serial.SendString("\r").code, SerialErrc::kPortFailed);
  serial.Close();
  EXPECT_FALSE(serial.HasFailed());
}

}  // namespace
}  // namespace pelikor
