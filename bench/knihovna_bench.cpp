// The slot library's read of all 64 slots with the real pacing waits: how
// close the worker comes to the pacing floor, and how often the window's
// thread still gets its turn meanwhile (the longest gap between two ticks of
// a 10 ms timer). Prints the figures; not part of the tests.

#include <QApplication>
#include <QElapsedTimer>
#include <QTimer>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

#include "knihovna/library_window.h"
#include "knihovna/worker_thread.h"
#include "sim/simulated_device.h"
#include "slots/slot_address.h"
#include "slots/transfer_estimate.h"
#include "ui_library_window.h"

using namespace pelikor;
using namespace pelikor::knihovna;
using Clock = std::chrono::steady_clock;

namespace {

std::unique_ptr<sim::SimulatedDevice> StartSim() {
  auto d = sim::SimulatedDevice::Start({});
  if (!d) {
    std::fprintf(stderr, "simulator: %s\n", d.error().what.c_str());
    return nullptr;
  }
  return std::move(d).value();
}

double Ms(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

const double kFloorMs = static_cast<double>((kSlotCount * ReadPacing()).count());

void Report(const char* what, double ms) {
  std::printf("%-34s %9.1f ms  floor %7.1f ms  over the floor %+6.2f %%\n", what, ms, kFloorMs,
              100.0 * (ms - kFloorMs) / kFloorMs);
}

// The worker alone: from the start of its read to its end, timed on its thread.
bool WorkerReadAll(int runs) {
  auto device = StartSim();
  if (!device) return false;
  for (int run = 0; run < runs; ++run) {
    WorkerThread link(LinkOptions{});
    Clock::time_point begun, ended;
    bool connected = false;
    QObject::connect(link.worker(), &TransferWorker::Connected, link.worker(), [&] { connected = true; },
                     Qt::DirectConnection);
    QObject::connect(link.worker(), &TransferWorker::Finished, link.worker(), [&] { ended = Clock::now(); },
                     Qt::DirectConnection);
    QEventLoop loop;
    QObject::connect(link.worker(), &TransferWorker::Finished, &loop, &QEventLoop::quit, Qt::QueuedConnection);
    const QString port = QString::fromStdString(device->Path());
    std::vector<int> all(kSlotCount);
    for (int p = 0; p < kSlotCount; ++p) all[static_cast<std::size_t>(p)] = p;
    link.Post([&, port, all](TransferWorker& w) {
      w.Connect(port);
      begun = Clock::now();
      w.Read(all, {});
    });
    loop.exec();
    if (!connected) return false;
    Report("worker: read all 64 slots", Ms(ended - begun));
  }
  return true;
}

// The window: F5's read, with a 10 ms timer ticking on the window's thread.
bool WindowReadAll() {
  auto device = StartSim();
  if (!device) return false;
  LibraryWindow window(QString::fromStdString(device->Path()));
  window.show();
  QEventLoop loop;
  QObject::connect(&window, &LibraryWindow::Idle, &loop, &QEventLoop::quit);
  window.controls().actionConnect->trigger();
  loop.exec();
  if (!window.connected()) return false;

  std::vector<double> gaps;
  QElapsedTimer since;
  QTimer ticker;
  ticker.setTimerType(Qt::PreciseTimer);
  ticker.setInterval(10);
  QObject::connect(&ticker, &QTimer::timeout, [&] {
    gaps.push_back(static_cast<double>(since.nsecsElapsed()) / 1e6);
    since.restart();
  });
  since.start();
  ticker.start();
  const auto begun = Clock::now();
  window.controls().actionReadAll->trigger();
  loop.exec();
  const auto ended = Clock::now();
  ticker.stop();
  Report("window: F5, until it is idle", Ms(ended - begun));
  std::sort(gaps.begin(), gaps.end());
  const auto at = [&](double q) { return gaps[static_cast<std::size_t>(q * static_cast<double>(gaps.size() - 1))]; };
  std::printf("window thread, 10 ms timer: %zu ticks, gap median %.2f ms, 99th %.2f ms, longest %.2f ms (goal < 30)\n",
              gaps.size(), at(0.5), at(0.99), gaps.back());
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && qEnvironmentVariableIsEmpty("DISPLAY"))
    qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 3;
  if (!WorkerReadAll(runs) || !WindowReadAll()) {
    std::fprintf(stderr, "knihovna_bench: the simulated device did not answer\n");
    return 1;
  }
  return 0;
}
