#pragma once
// The progress line of long work: only on a terminal, overwritten in place.

#include <chrono>
#include <cstdio>

namespace pelikor::cli {

class Progress {
 public:
  // per_slot: the expected time of one slot, for the time left until the
  // first slot is done; from then on the time the done slots took.
  Progress(int total, std::chrono::milliseconds per_slot, std::FILE* out = stderr);
  ~Progress() { End(); }
  Progress(const Progress&) = delete;
  Progress& operator=(const Progress&) = delete;
  void Show(int position, int done);
  // Ends the line, so that what is said next stands on its own; Show starts a new one.
  void End();

 private:
  int total_;
  std::chrono::milliseconds per_slot_;
  std::FILE* out_;
  bool on_terminal_;
  bool shown_ = false;
  std::chrono::steady_clock::time_point start_ = std::chrono::steady_clock::now();
};

}  // namespace pelikor::cli
