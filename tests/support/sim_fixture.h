#pragma once
// A simulated device on a pseudo-terminal and a serial port object opened on it.

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "device/commands.h"
#include "device/device_link.h"
#include "device/link_trace.h"
#include "device/tblock_serial.h"
#include "tests/support/device_link_access.h"
#include "sim/simulated_device.h"

namespace pelikor::testing {

inline std::unique_ptr<sim::SimulatedDevice> StartSim(sim::SimulatedDevice::Options options = {}) {
  auto d = sim::SimulatedDevice::Start(options);
  if (!d) {
    ADD_FAILURE() << d.error().what;
    return nullptr;
  }
  return std::move(d).value();
}

// Records the pacing waits asked for; sleeps them only where a test checks
// timing on the wire.
struct TestPacer : Pacer {
  bool real_time = false;
  std::vector<std::chrono::milliseconds> waits;
  void Wait(std::chrono::milliseconds d) override {
    waits.push_back(d);
    if (real_time) SleepingPacer{}.Wait(d);
  }
};

class SimTest : public ::testing::Test {
 protected:
  void SetUp() override {
    device = StartSim();
    ASSERT_TRUE(device);
  }
  // Opens the simulator's port with the device's line settings.
  void Open() {
    ASSERT_TRUE(serial.Connect(device->Path()).ok());
    ASSERT_TRUE(serial.Config(kDeviceLineSettings).ok());
  }

  std::unique_ptr<sim::SimulatedDevice> device;
  TestPacer pacer;
  DeviceLink link{{}, &pacer};
  TBlockSerial& serial = DeviceLinkTestAccess::Serial(link);
};

inline std::vector<std::string> operator+(std::vector<std::string> a, const std::vector<std::string>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// When each command left: stamped as the link hands its bytes to the port.
// Load can only lengthen the gap between two such stamps; a stamp taken where
// the simulator reads the line can come late and shorten the next gap.
struct SendClock : LinkTrace {
  struct Stamp {
    std::string bytes;
    std::chrono::steady_clock::time_point at;
  };
  std::vector<Stamp> sent;
  void Sent(std::string_view bytes) override { sent.push_back({std::string(bytes), std::chrono::steady_clock::now()}); }
  void Received(std::string_view) override {}
};

// At least wait between the sending of two commands.
inline ::testing::AssertionResult WaitedAtLeast(const SendClock::Stamp& before, const SendClock::Stamp& after,
                                                std::chrono::milliseconds wait) {
  const auto gap = after.at - before.at;
  if (gap >= wait) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure()
         << "only " << std::chrono::duration_cast<std::chrono::microseconds>(gap).count() << " us between \""
         << before.bytes << "\" and \"" << after.bytes << "\", expected " << wait.count() << " ms";
}

// Waits until the simulator has received count command lines (or 5 s passed:
// a loaded machine may take seconds, a passing test never waits it out).
inline void AwaitLines(const sim::SimulatedDevice& d, std::size_t count) {
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds{5};
  while (d.Lines().size() < count && std::chrono::steady_clock::now() < until)
    std::this_thread::sleep_for(std::chrono::milliseconds{1});
}

// Absence without a fixed wait: sends a fence command on serial and checks it
// is the first thing the simulator got, so nothing was sent before it.
inline ::testing::AssertionResult NothingBeforeAFence(TBlockSerial& serial, const sim::SimulatedDevice& d) {
  const std::string fence = CommandLine::BankSelect(1).bytes();
  if (!serial.SendString(fence).ok()) return ::testing::AssertionFailure() << "the fence could not be sent";
  AwaitLines(d, 1);
  const std::string got = d.ReceivedBytes();
  if (got == fence) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "the simulator got \"" << got << "\", not the fence alone";
}

}  // namespace pelikor::testing
