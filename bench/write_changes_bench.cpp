// Writing 64 changed slots whose device content the writer does not know,
// with the real pacing waits: the slot library's "write changes" (its
// transfer worker) against the companion's restore of a .json backup holding
// the same contents, from the same device memory. Each slot differs from the
// device in one description character. Prints the wall time, the pacing
// floor and the command lines the simulator received, reads apart, so that
// one read before and one after each write shows. Not part of the tests.
//
//   write_changes_bench [runs]   (default 1; one run of each takes about 30 s)

#include <unistd.h>

// Before any Qt header: Qt's "slots" keyword would otherwise eat the
// Request field of that name.
#include "cli/companion.h"
#include "cli/plan.h"
#include "cli/plan_error_text.h"

#include <QCoreApplication>
#include <QEventLoop>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "backup/json_backup.h"
#include "knihovna/worker_thread.h"
#include "sim/device_model.h"
#include "bench/memory_of.h"
#include "sim/simulated_device.h"
#include "slots/slot_address.h"
#include "slots/transfer_estimate.h"

using namespace pelikor;
using Clock = std::chrono::steady_clock;
namespace fs = std::filesystem;

namespace {

using pelikor::bench::MemoryOf;

// Every slot with a 16-character description and a 9-byte message, as a
// device in use holds them.
std::vector<SlotImage> DeviceContents() {
  std::vector<SlotImage> images;
  for (int p = 0; p < kSlotCount; ++p) {
    SlotImage s{"Zvuk " + std::to_string(p), {0xF0, 0x41, 0x10, 0x42, 0x12, static_cast<std::uint8_t>(p), 0x00, 0x7F, 0xF7}};
    s.description.resize(kDescriptionLength, '.');
    images.push_back(s);
  }
  return images;
}

// The same, with one description character of each slot changed.
std::vector<SlotImage> Changed(std::vector<SlotImage> images) {
  for (int p = 0; p < kSlotCount; ++p)
    images[static_cast<std::size_t>(p)].description[static_cast<std::size_t>(p % kDescriptionLength)] = '*';
  return images;
}

double Ms(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

// The pacing the writes need at least: each slot read once, its one
// differing cell sent, and read back.
double FloorMs(const std::vector<WriteItem>& items, const std::vector<SlotImage>& device) {
  std::chrono::milliseconds total{0};
  for (const WriteItem& i : items)
    total += WriteEstimate(i.cells, device[static_cast<std::size_t>(i.position)], WriteOptions{});
  return static_cast<double>(total.count());
}

void Report(const char* what, double ms, double floor_ms, const std::vector<std::string>& lines) {
  int reads = 0, char_reads = 0, writes = 0, banks = 0;
  for (const std::string& l : lines) {
    if (l.starts_with(" A")) ++char_reads;
    if (l.starts_with(" A") || l.starts_with(" R")) ++reads;
    if (l.starts_with(" P") || l.starts_with(" W")) ++writes;
    if (l.starts_with(" I")) ++banks;
  }
  std::printf("%-28s %9.1f ms  floor %8.1f ms  %+6.2f %%  | lines %5zu: reads %5d (%.1f/slot, %.2f reads of the "
              "description/slot), writes %3d, bank selects %3d, other %zu\n",
              what, ms, floor_ms, 100.0 * (ms - floor_ms) / floor_ms, lines.size(), reads,
              reads / static_cast<double>(kSlotCount), char_reads / static_cast<double>(kSlotCount * kDescriptionLength),
              writes, banks, lines.size() - static_cast<std::size_t>(reads + writes + banks));
}

// The slot library: its worker on its thread, every slot never read, only the
// description set (the message stands for whatever the device holds).
bool WindowWrite(sim::SimulatedDevice& device, const sim::Memory& start, const std::vector<WriteItem>& items,
                 const std::vector<SlotImage>& wanted, double floor_ms) {
  device.SetMemory(start);

  knihovna::WorkerThread link(knihovna::LinkOptions{});
  using knihovna::TransferWorker;
  bool connected = false;
  int written = 0, failed = 0;
  Clock::time_point begun, ended;
  QEventLoop loop;
  QObject::connect(link.worker(), &TransferWorker::Connected, &loop, [&] {
    connected = true;
    loop.quit();
  }, Qt::QueuedConnection);
  QObject::connect(link.worker(), &TransferWorker::ConnectFailed, &loop, &QEventLoop::quit, Qt::QueuedConnection);
  QObject::connect(link.worker(), &TransferWorker::SlotWritten, link.worker(), [&] { ++written; },
                   Qt::DirectConnection);
  QObject::connect(link.worker(), &TransferWorker::SlotFailed, link.worker(), [&] { ++failed; },
                   Qt::DirectConnection);
  QObject::connect(link.worker(), &TransferWorker::Finished, link.worker(), [&] { ended = Clock::now(); },
                   Qt::DirectConnection);
  QObject::connect(link.worker(), &TransferWorker::Finished, &loop, &QEventLoop::quit, Qt::QueuedConnection);
  const QString port = QString::fromStdString(device.Path());
  link.Post([port](TransferWorker& w) { w.Connect(port); });
  loop.exec();
  if (!connected) return false;
  device.ClearRecord();  // the probe is not part of the write
  link.Post([&, items](TransferWorker& w) {
    begun = Clock::now();
    w.Write(items, {});
  });
  loop.exec();
  const auto lines = device.Lines();
  if (written != kSlotCount || failed != 0 || device.MemorySnapshot() != MemoryOf(wanted)) {
    std::fprintf(stderr, "window: %d written, %d failed, or the device does not hold the changes\n", written, failed);
    return false;
  }
  Report("window: write changes", Ms(ended - begun), floor_ms, lines);
  return true;
}

// The companion: connect and restore the file, as its main does.
bool CompanionRestore(sim::SimulatedDevice& device, const sim::Memory& start, const std::vector<SlotImage>& wanted,
                      const std::string& file, double floor_ms) {
  device.SetMemory(start);
  cli::Request r;
  r.command = cli::CommandKind::kRestore;
  r.port = device.Path();
  r.file = file;
  const auto plan = cli::MakePlan(r);
  if (!plan) {
    std::fprintf(stderr, "companion: %s\n", cli::PlanErrorText(plan.error()).c_str());
    return false;
  }
  DeviceLink link;  // the real-time pacer
  cli::RecordingConsole console;
  const auto greeting = cli::ConnectTo(link, r.port, console);
  if (!greeting) {
    std::fprintf(stderr, "companion: %s", console.err.c_str());
    return false;
  }
  device.ClearRecord();
  const auto begun = Clock::now();
  const cli::Exit exit = cli::Carry(*plan, link, *greeting, console);
  const auto ended = Clock::now();
  const auto lines = device.Lines();
  if (exit != cli::Exit::kDone || device.MemorySnapshot() != MemoryOf(wanted)) {
    std::fprintf(stderr, "companion: exit %d, or the device does not hold the backup\n%s", static_cast<int>(exit),
                 console.err.c_str());
    return false;
  }
  Report("companion: restore .json", Ms(ended - begun), floor_ms, lines);
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 1;

  const auto device_contents = DeviceContents();
  const auto wanted = Changed(device_contents);
  const sim::Memory start = MemoryOf(device_contents);

  std::vector<backup::BackupEntry> entries;
  std::vector<WriteItem> window_items, restore_items;
  for (int p = 0; p < kSlotCount; ++p) {
    const SlotImage& w = wanted[static_cast<std::size_t>(p)];
    entries.push_back({p, w});
    window_items.push_back({p, SlotCells{w.description, std::nullopt}, std::nullopt});
    restore_items.push_back({p, CellsOf(w), std::nullopt});
  }
  const auto json = backup::EncodeJson(entries, sim::DeviceModel::Greeting());
  if (!json) {
    std::fprintf(stderr, "write_changes_bench: the backup could not be made\n");
    return 1;
  }
  const fs::path file = fs::temp_directory_path() / ("pelikor-write-changes-" + std::to_string(getpid()) + ".json");
  std::ofstream(file, std::ios::binary) << *json;

  auto started = sim::SimulatedDevice::Start({});
  if (!started) {
    std::fprintf(stderr, "simulator: %s\n", started.error().what.c_str());
    return 1;
  }
  auto device = std::move(started).value();

  std::printf("64 slots, never read, one description character differing each; real pacing; "
              "a slot's read: a bank select and %d reads (%lld ms of pacing)\n",
              kDescriptionLength + 1 + static_cast<int>(device_contents[0].message.size()),
              static_cast<long long>(ReadPacing().count()));
  bool ok = true;
  for (int run = 0; run < runs && ok; ++run)
    ok = WindowWrite(*device, start, window_items, wanted, FloorMs(window_items, device_contents)) &&
         CompanionRestore(*device, start, wanted, file.string(), FloorMs(restore_items, device_contents));
  fs::remove(file);
  if (!ok) {
    std::fprintf(stderr, "write_changes_bench: a run failed\n");
    return 1;
  }
  return 0;
}
