// What pelikor-cli costs as a process: `--version` alone (start and exit),
// and `read 0` against the simulator, whose own span (its first command line
// received to its last) is the device's share; the rest is the companion's.
// Each run is a fresh process, as a script starts it. Medians of the runs.
// Not part of the tests.
//
//   cli_exit_bench [runs] [path to pelikor-cli]   (default 20 runs, the one built)

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "bench/median.h"
#include "sim/simulated_device.h"

namespace {

using Clock = std::chrono::steady_clock;

// The whole process, from the fork to its reaping; its output goes nowhere.
double RunMs(const char* cli, std::vector<std::string> args) {
  std::vector<char*> argv{const_cast<char*>(cli)};
  for (auto& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  const auto start = Clock::now();
  const pid_t pid = fork();
  if (pid == 0) {
    if (std::freopen("/dev/null", "w", stdout) == nullptr || std::freopen("/dev/null", "w", stderr) == nullptr) _exit(127);
    execv(cli, argv.data());
    _exit(127);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    std::fprintf(stderr, "%s %s failed\n", cli, args.back().c_str());
    std::exit(1);
  }
  return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

using pelikor::bench::Median;

}  // namespace

int main(int argc, char** argv) {
  const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 20;
  const char* cli = argc > 2 ? argv[2] : PELIKOR_CLI;
  auto started = pelikor::sim::SimulatedDevice::Start({});
  if (!started) return 1;
  const auto device = std::move(started).value();

  std::vector<double> version, read, span, overhead;
  (void)RunMs(cli, {"--version"});  // warm-up: the program and its libraries in the page cache
  for (int i = 0; i < runs; ++i) {
    version.push_back(RunMs(cli, {"--version"}));
    device->ClearRecord();
    const double whole = RunMs(cli, {"--port", device->Path(), "read", "0"});
    const auto lines = device->Received();
    if (lines.size() < 2) return 1;
    const double device_span = std::chrono::duration<double, std::milli>(lines.back().at - lines.front().at).count();
    read.push_back(whole);
    span.push_back(device_span);
    overhead.push_back(whole - device_span);
  }
  std::printf("runs: %d\n", runs);
  std::printf("--version          %8.2f ms (median)\n", Median(version));
  std::printf("read 0, whole      %8.2f ms\n", Median(read));
  std::printf("read 0, simulator  %8.2f ms (first command line to the last)\n", Median(span));
  std::printf("read 0, companion  %8.2f ms (whole less the simulator's span, median of the runs)\n", Median(overhead));
  return 0;
}
