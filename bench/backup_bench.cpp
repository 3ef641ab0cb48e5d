// A backup of all 64 slots as the companion reads them, against the
// simulator answering at once: the time against the read pacing alone.

#include <benchmark/benchmark.h>

#include "device/device_link.h"
#include "sim/simulated_device.h"
#include "slots/slot_transfer.h"

namespace {

void BackupAllSlots(benchmark::State& state) {
  using namespace pelikor;
  auto started = sim::SimulatedDevice::Start({});
  if (!started) std::abort();
  const auto device = std::move(started).value();
  DeviceLink link;
  if (!link.Connect(device->Path())) std::abort();
  for (auto _ : state) {
    for (int p = 0; p < kSlotCount; ++p)
      if (!ReadSlotImage(link, AddressOf(p))) state.SkipWithError("read failed");
    device->ClearRecord();
  }
  state.counters["floor_ms"] = static_cast<double>(kSlotCount * ReadPacing().count());
}
BENCHMARK(BackupAllSlots)->UseRealTime()->Unit(benchmark::kMillisecond)->Iterations(2);

}  // namespace
