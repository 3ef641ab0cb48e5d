// A backup of all 64 slots through the slot operations, against the
// simulator answering at once: the time against the read pacing alone.

#include <benchmark/benchmark.h>

#include "sim/simulated_device.h"
#include "slots/slot_transfer.h"

namespace {

void BackupAllSlots(benchmark::State& state) {
  std::string error;
  auto device = pelikor::sim::SimulatedDevice::Start({}, error);
  if (!device) std::abort();
  pelikor::DeviceLink link;
  if (!link.Connect(device->Path()).ok()) std::abort();
  for (auto _ : state) {
    for (int p = 0; p < 64; ++p)
      if (!pelikor::ReadSlotImage(link, {p / 8, p % 8}).ok()) state.SkipWithError("read failed");
    device->ClearRecord();
  }
  state.counters["floor_ms"] = 64 * static_cast<double>(pelikor::ReadPacing().count());
}
BENCHMARK(BackupAllSlots)->UseRealTime()->Unit(benchmark::kMillisecond)->Iterations(2);

}  // namespace
