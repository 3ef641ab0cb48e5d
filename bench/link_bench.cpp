// Timing of the device link against the simulator on a pseudo-terminal, which
// answers at once: what the tool adds on top of the device's own pacing.

#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <thread>

#include "device/device_link.h"
#include "device/serial_platform.h"
#include "flows/connect_flow.h"
#include "flows/slot_flows.h"
#include "sim/simulated_device.h"
#include "tests/support/device_link_access.h"

namespace pelikor {
namespace {

using namespace std::chrono_literals;

// A window that is not there: boxes as plain strings, boxes shown as nothing.
struct NullUi : HandlerUi {
  std::string position = "9", description = "Popis", data = "F0F7";
  std::optional<std::string> BoxText(Box b) override {
    switch (b) {
      case Box::kPosition: return position;
      case Box::kDescription: return description;
      case Box::kData: return data;
      case Box::kPort: return port;
    }
    return {};
  }
  void SetBoxText(Box, std::string_view) override {}
  void ShowMessage(std::string_view) override {}
  void ShowReply(std::string_view) override {}
  void ReportError(std::string_view) override {}
  std::string port;
};

// Asks for the waits and sleeps none: what a transfer costs without its pacing.
struct NoPacing : Pacer {
  void Wait(std::chrono::milliseconds) override {}
};

struct Connected {
  explicit Connected(Pacer* pacer = nullptr) : link({}, pacer) {
    auto started = sim::SimulatedDevice::Start({});
    if (!started) std::abort();
    device = std::move(started).value();
    ui.port = device->Path();
    if (ConnectDevice(link, ui) != ConnectResult::kConnected) std::abort();
  }
  std::unique_ptr<sim::SimulatedDevice> device;
  DeviceLink link;
  NullUi ui;
};

void RoundTrip(benchmark::State& state) {
  Connected c;
  for (auto _ : state) {
    const Exchange x = c.link.Run(CommandLine::ByteRead(48));
    if (x.reply.empty()) state.SkipWithError("no reply");
    c.device->ClearRecord();
  }
}
BENCHMARK(RoundTrip)->UseRealTime()->Repetitions(5)->ReportAggregatesOnly(true);

void SilentReceive(benchmark::State& state) {
  Connected c;
  for (auto _ : state) benchmark::DoNotOptimize(DeviceLinkTestAccess::Serial(c.link).RecvString(kReplyTimeout));
}
BENCHMARK(SilentReceive)->UseRealTime()->Unit(benchmark::kMillisecond)->Iterations(10);

// How late a 10 ms pacing wait wakes: the pacer's sleep against a plain
// sleep_for, each on a thread of its own so the timer slack of one does not
// carry over to the other.
void PacingWaitLateness(benchmark::State& state) {
  const bool plain = state.range(0) == 0;
  double late_us = 0;
  int n = 0;
  for (auto _ : state) {
    std::thread t([&] {
      for (int i = 0; i < 20; ++i) {
        const auto t0 = std::chrono::steady_clock::now();
        if (plain)
          std::this_thread::sleep_for(10ms);
        else
          platform::SleepAtLeast(10ms);
        late_us += std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - t0 - 10ms).count();
        ++n;
      }
    });
    t.join();
  }
  state.counters["late_us"] = late_us / n;
}
BENCHMARK(PacingWaitLateness)->Arg(0)->Arg(1)->ArgName("pacer")->UseRealTime()->Unit(benchmark::kMillisecond)->Iterations(3);

void ReadSlotBench(benchmark::State& state) {
  Connected c;
  for (auto _ : state) {
    if (ReadSlot(c.link, c.ui) != TransferResult::kDone) state.SkipWithError("read failed");
    c.device->ClearRecord();
  }
  state.counters["floor_ms"] = 180;
}
BENCHMARK(ReadSlotBench)->UseRealTime()->Unit(benchmark::kMillisecond)->Iterations(20);

// The same read with no pacing: its exchanges alone. The read's time less
// this and less its 180 ms of waits is what the waits add by waking late.
void ReadSlotExchangesOnly(benchmark::State& state) {
  NoPacing none;
  Connected c(&none);
  for (auto _ : state) {
    if (ReadSlot(c.link, c.ui) != TransferResult::kDone) state.SkipWithError("read failed");
    c.device->ClearRecord();
  }
}
BENCHMARK(ReadSlotExchangesOnly)->UseRealTime()->Unit(benchmark::kMillisecond)->Iterations(50);

void WriteSlotBench(benchmark::State& state) {
  Connected c;
  const int bytes = static_cast<int>(state.range(0));
  c.ui.data = std::string(static_cast<std::size_t>(bytes) * 2, '7');
  for (auto _ : state) {
    if (WriteSlot(c.link, c.ui) != TransferResult::kDone) state.SkipWithError("write failed");
    c.device->ClearRecord();
  }
  state.counters["floor_ms"] = 20 + 1600 + 100 * bytes;
}
BENCHMARK(WriteSlotBench)->Arg(2)->Arg(16)->UseRealTime()->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
}  // namespace pelikor

BENCHMARK_MAIN();
