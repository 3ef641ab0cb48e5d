// `pelikor-cli collection find` listing 100,000 messages against the floor:
// the sqlite3 shell printing the same rows (id, name, tags, bytes) from the
// same file. Each run is a fresh process whose output is read through a
// pipe, as a pager or a script reads it; the two take turns, and the ratio
// is taken pair by pair. Not part of the tests.
//
//   find_floor_bench [runs]   (default 10)

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "bench/median.h"
#include "collection/collection.h"
#include "core/cp1250.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
using pelikor::collection::Collection;

constexpr int kMessages = 100000;
const char* const kWords[] = {"Pad", "Bas", "Smyčce", "Klavír", "Varhany", "Lead", "Zvon", "Flétna"};

// As an import of a folder tree leaves it: names with diacritics, two tags, a note now and then.
bool MakeCollection(const std::string& path) {
  auto opened = Collection::Open(path);
  if (!opened || !opened->Begin().ok()) return false;
  for (int n = 0; n < kMessages; ++n) {
    pelikor::collection::NewMessage m;
    m.bytes = {0xF0, static_cast<std::uint8_t>(n % 3 == 0 ? 0x7E : 0x41), 0x10, 0x42,
               static_cast<std::uint8_t>((n >> 14) & 0x7F), static_cast<std::uint8_t>((n >> 7) & 0x7F),
               static_cast<std::uint8_t>(n & 0x7F)};
    for (int k = 0; k < n % 5; ++k) m.bytes.push_back(static_cast<std::uint8_t>((n * 7 + k) & 0x7F));
    m.bytes.push_back(0xF7);
    m.name = *pelikor::Utf8ToCp1250(std::string(kWords[n % 8]) + " " + std::to_string(n));
    m.tags = {n % 2 ? "Roland" : "Yamaha", n % 2 ? "Roland/JV" : "Yamaha/DX"};
    if (n % 10 == 0) m.note = "z koncertu v Brně";
    m.origin = {pelikor::collection::OriginKind::kFile, "/home/hudba/SysEx/banka " + std::to_string(n / 100) + ".syx",
                n % 100, "", -1, ""};
    if (!opened->Add(m)) return false;
  }
  return opened->Commit().ok();
}

// The whole process, from the fork to its reaping, its output drained from a pipe.
double RunMs(std::vector<std::string> args, std::size_t& bytes) {
  std::vector<char*> argv;
  for (auto& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  int out[2];
  if (pipe(out) != 0) std::exit(1);
  const auto start = Clock::now();
  const pid_t pid = fork();
  if (pid == 0) {
    dup2(out[1], 1);
    close(out[0]);
    close(out[1]);
    if (std::freopen("/dev/null", "w", stderr) == nullptr) _exit(127);
    execvp(argv[0], argv.data());
    _exit(127);
  }
  close(out[1]);
  bytes = 0;
  char buf[65536];
  ssize_t n;
  while ((n = read(out[0], buf, sizeof buf)) > 0) bytes += static_cast<std::size_t>(n);
  close(out[0]);
  int status = 0;
  waitpid(pid, &status, 0);
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    std::fprintf(stderr, "%s failed\n", args[0].c_str());
    std::exit(1);
  }
  return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

using pelikor::bench::Median;

}  // namespace

int main(int argc, char** argv) {
  const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 10;
  const fs::path dir = fs::temp_directory_path() / ("pelikor-find-floor-" + std::to_string(getpid()));
  fs::create_directories(dir);
  const std::string file = (dir / "s.sqlite").string();
  if (!MakeCollection(file)) {
    std::fprintf(stderr, "the collection could not be made\n");
    return 1;
  }
  const std::vector<std::string> find = {PELIKOR_CLI, "collection", "--collection", file, "find", ""};
  const std::vector<std::string> floor = {
      PELIKOR_SQLITE3, "-separator", "\t", file,
      "SELECT m.id, m.name, (SELECT group_concat(tag, ', ') FROM tag WHERE tag.message_id = m.id), m.hex "
      "FROM message m ORDER BY m.id DESC"};
  std::size_t find_bytes = 0, floor_bytes = 0;
  (void)RunMs(find, find_bytes);  // warm-up: the programs and the file in the page cache
  (void)RunMs(floor, floor_bytes);
  std::vector<double> a, b, ratio;
  for (int i = 0; i < runs; ++i) {
    a.push_back(RunMs(find, find_bytes));
    b.push_back(RunMs(floor, floor_bytes));
    ratio.push_back(a.back() / b.back());
  }
  std::printf("%d messages, %.1f MB file, %d runs each, medians\n", kMessages,
              static_cast<double>(fs::file_size(file)) / 1e6, runs);
  std::printf("pelikor-cli collection find  %8.1f ms  (%zu bytes out)\n", Median(a), find_bytes);
  std::printf("sqlite3, the same rows       %8.1f ms  (%zu bytes out)\n", Median(b), floor_bytes);
  std::printf("find / sqlite3               %8.2f    (median of the pairs; min %.2f, max %.2f)\n", Median(ratio),
              *std::min_element(ratio.begin(), ratio.end()), *std::max_element(ratio.begin(), ratio.end()));
  fs::remove_all(dir);
  return 0;
}
