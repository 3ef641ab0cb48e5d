// A backup of all 64 slots through the companion's session, against the
// simulator answering at once: the time against the read pacing alone.

#include <benchmark/benchmark.h>

#include "cli/device_session.h"
#include "sim/simulated_device.h"

namespace {

void BackupAllSlots(benchmark::State& state) {
  std::string error;
  auto device = pelikor::sim::SimulatedDevice::Start({}, error);
  if (!device) std::abort();
  pelikor::cli::DeviceSession session(device->Path());
  if (!session.Connect().ok) std::abort();
  for (auto _ : state) {
    for (int p = 0; p < 64; ++p) {
      pelikor::cli::SlotContent s;
      if (!session.Read(p, s).ok) state.SkipWithError("read failed");
    }
    device->ClearRecord();
  }
  state.counters["floor_ms"] = 64 * 180;
}
BENCHMARK(BackupAllSlots)->UseRealTime()->Unit(benchmark::kMillisecond)->Iterations(2);

}  // namespace
