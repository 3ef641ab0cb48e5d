// The library's start-up beside the least a Qt table window does: each run
// a fresh process of each, in turn (A B, then B A, …), timed from just
// before its start to its window first being exposed, with its peak
// resident memory at that moment (both as the program reports them,
// start/shown_probe.h). Prints the medians and the median of the ratios
// pair by pair, which holds while the machine's speed drifts. Needs a
// display (an X server, or QT_QPA_PLATFORM=offscreen). Not part of the tests.
//
//   startup_bench [runs]   (default 20 pairs, after 2 not counted)
//
// The library runs with settings, data and state in a fresh folder of its
// own, as on a first run.

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;

struct Shown {
  double ms = 0;     // start to first exposed
  double peak_mb = 0;
};

// One run: nullopt-like false when the program did not report.
bool RunOnce(const char* program, const std::vector<std::string>& env_extra, Shown& out) {
  int pipe_fds[2];
  if (pipe(pipe_fds) != 0) return false;
  std::vector<std::string> env_strings = env_extra;
  env_strings.push_back("PELIKOR_REPORT_SHOWN=1");
  for (char** e = environ; *e; ++e) env_strings.emplace_back(*e);
  std::vector<char*> envp;
  for (auto& s : env_strings) envp.push_back(s.data());
  envp.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, pipe_fds[1], STDERR_FILENO);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addclose(&actions, pipe_fds[0]);
  char* argv[] = {const_cast<char*>(program), nullptr};
  pid_t pid = 0;
  const auto start = Clock::now();
  const int spawned = posix_spawn(&pid, program, &actions, nullptr, argv, envp.data());
  posix_spawn_file_actions_destroy(&actions);
  close(pipe_fds[1]);
  if (spawned != 0) {
    close(pipe_fds[0]);
    return false;
  }
  std::string said;
  char buffer[512];
  for (ssize_t n; (n = read(pipe_fds[0], buffer, sizeof buffer)) > 0;) said.append(buffer, static_cast<std::size_t>(n));
  close(pipe_fds[0]);
  int status = 0;
  waitpid(pid, &status, 0);
  const auto at = said.find("shown ");
  if (at == std::string::npos) {
    std::fprintf(stderr, "%s did not report its window:\n%s\n", program, said.c_str());
    return false;
  }
  long long shown_ns = 0;
  long peak_kb = 0;
  if (std::sscanf(said.c_str() + at, "shown %lld %ld", &shown_ns, &peak_kb) != 2) return false;
  const auto start_ns = std::chrono::duration_cast<std::chrono::nanoseconds>(start.time_since_epoch()).count();
  out.ms = static_cast<double>(shown_ns - start_ns) / 1e6;
  out.peak_mb = static_cast<double>(peak_kb) / 1024.0;
  return true;
}

double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v.size() % 2 ? v[v.size() / 2] : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2;
}

void Row(const char* what, const std::vector<double>& v, const char* unit) {
  std::printf("%-28s median %8.2f %s  min %8.2f  max %8.2f\n", what, Median(v), unit,
              *std::min_element(v.begin(), v.end()), *std::max_element(v.begin(), v.end()));
}

}  // namespace

int main(int argc, char** argv) {
  const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 20;
  char folder[] = "/tmp/startup_bench_XXXXXX";
  if (!mkdtemp(folder)) return 1;
  const std::string home = folder;
  const std::vector<std::string> first_run{"XDG_CONFIG_HOME=" + home + "/config", "XDG_DATA_HOME=" + home + "/data",
                                           "XDG_STATE_HOME=" + home + "/state", "XDG_CACHE_HOME=" + home + "/cache"};
  std::vector<double> lib_ms, min_ms, ratio_ms, lib_mb, min_mb, ratio_mb;
  constexpr int kNotCounted = 2;
  for (int run = 0; run < runs + kNotCounted; ++run) {
    Shown lib, min;
    // Each goes first every other run: neither always finds the caches warmed by the other.
    const bool ok = run % 2 ? (RunOnce(PELIKOR_KNIHOVNA, first_run, lib) && RunOnce(MINIMAL_WINDOW, {}, min))
                            : (RunOnce(MINIMAL_WINDOW, {}, min) && RunOnce(PELIKOR_KNIHOVNA, first_run, lib));
    if (!ok) return 1;
    if (run < kNotCounted) continue;
    lib_ms.push_back(lib.ms);
    min_ms.push_back(min.ms);
    ratio_ms.push_back(lib.ms / min.ms);
    lib_mb.push_back(lib.peak_mb);
    min_mb.push_back(min.peak_mb);
    ratio_mb.push_back(lib.peak_mb / min.peak_mb);
  }
  std::printf("%d pairs, start to window exposed, peak resident memory then\n", runs);
  Row("pelikor-knihovna", lib_ms, "ms");
  Row("minimal table window", min_ms, "ms");
  Row("ratio, pair by pair", ratio_ms, "x ");
  Row("pelikor-knihovna memory", lib_mb, "MB");
  Row("minimal window memory", min_mb, "MB");
  Row("memory ratio, pair by pair", ratio_mb, "x ");
  std::printf("goal: time ratio <= 1.25, memory ratio <= 1.20\n");
  const std::string clean = "rm -rf '" + home + "'";
  return std::system(clean.c_str()) == 0 ? 0 : 1;
}
