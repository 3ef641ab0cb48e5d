// Timing of the device link against the simulator on a pseudo-terminal, which
// answers at once: what the tool adds on top of the device's own pacing.

#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "device/commands.h"
#include "app/flows/connect_flow.h"
#include "device/tblock_serial.h"
#include "sim/simulated_device.h"
#include "app/flows/slot_flows.h"

namespace pelikor {
namespace {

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

struct Link {
  Link() {
    std::string error;
    device = sim::SimulatedDevice::Start({}, error);
    if (!device) std::abort();
    ui.port = device->Path();
    if (ConnectDevice(link, ui) != ConnectResult::kConnected) std::abort();
  }
  std::unique_ptr<sim::SimulatedDevice> device;
  DeviceLink link;
  NullUi ui;
};

void RoundTrip(benchmark::State& state) {
  Link link;
  for (auto _ : state) {
    const Exchange x = link.link.Run(CommandLine::ByteRead(48));
    if (x.reply.empty()) state.SkipWithError("no reply");
    link.device->ClearRecord();
  }
}
BENCHMARK(RoundTrip)->UseRealTime()->Repetitions(5)->ReportAggregatesOnly(true);

void SilentReceive(benchmark::State& state) {
  Link link;
  for (auto _ : state) benchmark::DoNotOptimize(link.link.serial().RecvString(kReplyTimeout));
}
BENCHMARK(SilentReceive)->UseRealTime()->Unit(benchmark::kMillisecond)->Iterations(10);

void ReadSlotBench(benchmark::State& state) {
  Link link;
  for (auto _ : state) {
    if (ReadSlot(link.link, link.ui) != TransferResult::kDone) state.SkipWithError("read failed");
    link.device->ClearRecord();
  }
  state.counters["floor_ms"] = 180;
}
BENCHMARK(ReadSlotBench)->UseRealTime()->Unit(benchmark::kMillisecond)->Iterations(10);

void WriteSlotBench(benchmark::State& state) {
  Link link;
  const int bytes = static_cast<int>(state.range(0));
  link.ui.data = std::string(static_cast<std::size_t>(bytes) * 2, '7');
  for (auto _ : state) {
    if (WriteSlot(link.link, link.ui) != TransferResult::kDone) state.SkipWithError("write failed");
    link.device->ClearRecord();
  }
  state.counters["floor_ms"] = 20 + 1600 + 100 * bytes;
}
BENCHMARK(WriteSlotBench)->Arg(2)->Arg(16)->UseRealTime()->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
}  // namespace pelikor

BENCHMARK_MAIN();
