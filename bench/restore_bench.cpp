// Restoring a 64-slot backup as the companion does (read each slot, send only
// the cells that differ, read back what was sent) against writing every cell
// as the window does, on the simulator answering at once. Counters: the
// pacing the run asked for (pacing_ms), the cells and the write commands sent.
// With the non-sleeping pacer the time is what the tool itself costs; with
// the real pacer it is what a user waits. The full write's real time is its
// pacing (about 206 s), computed, not slept through.

#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>

#include "device/pacer.h"
#include "bench/memory_of.h"
#include "sim/simulated_device.h"
#include "slots/slot_address.h"
#include "slots/slot_transfer.h"

namespace pelikor {
namespace {

using pelikor::bench::MemoryOf;

using std::chrono::milliseconds;

// Adds up the waits asked for; sleeps them only when real.
struct CountingPacer final : Pacer {
  explicit CountingPacer(bool real) : real(real) {}
  void Wait(milliseconds d) override {
    asked += d;
    if (real) RealTimePacer().Wait(d);
  }
  bool real;
  milliseconds asked{0};
};

// Every slot full: a 16-character description and a 16-byte message.
std::vector<SlotImage> FullBackup() {
  std::vector<SlotImage> images;
  for (int p = 0; p < kSlotCount; ++p) {
    SlotImage s{"Slot " + std::to_string(p), {0xF0}};
    s.description.resize(kDescriptionLength, '.');
    for (int j = 1; j < kMessageLength - 1; ++j) s.message.push_back(static_cast<std::uint8_t>((p + j) & 0x7F));
    s.message.push_back(0xF7);
    images.push_back(s);
  }
  return images;
}

// The device before the restore: as the backup, or with one description
// character (slot 5) and one message byte (slot 40) changed.
sim::Memory DeviceMemory(const std::vector<SlotImage>& backup, bool two_differ) {
  auto changed = backup;
  if (two_differ) {
    changed[5].description[3] = 'X';
    changed[40].message[7] ^= 0x01;
  }
  return MemoryOf(changed);
}

struct Rig {
  explicit Rig(bool real) : pacer(real) {
    auto started = sim::SimulatedDevice::Start({});
    if (!started) std::abort();
    device = std::move(started).value();
    if (!link.Connect(device->Path()).ok()) std::abort();
  }
  CountingPacer pacer;
  std::unique_ptr<sim::SimulatedDevice> device;
  DeviceLink link{{}, &pacer};
};

void Restore(benchmark::State& state, bool real, bool two_differ, WriteOptions options) {
  const auto backup = FullBackup();
  Rig rig(real);
  int cells = 0;
  std::size_t writes = 0;
  milliseconds asked{0};
  for (auto _ : state) {
    state.PauseTiming();
    rig.device->SetMemory(DeviceMemory(backup, two_differ));
    rig.device->ClearRecord();
    rig.pacer.asked = milliseconds{0};
    cells = 0;
    state.ResumeTiming();
    for (int p = 0; p < kSlotCount; ++p) {
      const auto r = WriteSlotImage(rig.link, AddressOf(p), CellsOf(backup[static_cast<std::size_t>(p)]), options);
      if (!r) state.SkipWithError("write failed");
      else cells += r->cells_sent;
    }
    state.PauseTiming();
    asked = rig.pacer.asked;
    writes = 0;
    for (const auto& line : rig.device->Lines())
      if (line.rfind(" P", 0) == 0 || line.rfind(" W", 0) == 0) ++writes;
    if (rig.device->MemorySnapshot() != MemoryOf(backup)) state.SkipWithError("device differs from the backup");
    state.ResumeTiming();
  }
  state.counters["pacing_ms"] = static_cast<double>(asked.count());
  state.counters["cells_sent"] = cells;
  state.counters["write_commands"] = static_cast<double>(writes);
}

constexpr WriteOptions kDiffOnly{true, true};
constexpr WriteOptions kFull{false, true};

void DiffOnlyTwoDiffer(benchmark::State& s) { Restore(s, false, true, kDiffOnly); }
void DiffOnlyIdentical(benchmark::State& s) { Restore(s, false, false, kDiffOnly); }
void FullEveryCell(benchmark::State& s) { Restore(s, false, true, kFull); }
void DiffOnlyTwoDifferRealPacing(benchmark::State& s) { Restore(s, true, true, kDiffOnly); }
void DiffOnlyIdenticalRealPacing(benchmark::State& s) { Restore(s, true, false, kDiffOnly); }

BENCHMARK(DiffOnlyTwoDiffer)->UseRealTime()->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(DiffOnlyIdentical)->UseRealTime()->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(FullEveryCell)->UseRealTime()->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(DiffOnlyTwoDifferRealPacing)->UseRealTime()->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(DiffOnlyIdenticalRealPacing)->UseRealTime()->Unit(benchmark::kMillisecond)->Iterations(1);

// The full write's pacing from the command table, for comparison with what
// the runs above asked for: 64 slots of 16 characters and 16 bytes, each
// read back.
void FullWritePacingComputed(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(WritePacing(kDescriptionLength, kMessageLength));
  const auto write = kSlotCount * WritePacing(kDescriptionLength, kMessageLength);
  state.counters["write_pacing_ms"] = static_cast<double>(write.count());
  state.counters["with_read_back_ms"] = static_cast<double>((write + kSlotCount * ReadPacing()).count());
}
BENCHMARK(FullWritePacingComputed)->Iterations(1);

}  // namespace
}  // namespace pelikor

BENCHMARK_MAIN();
