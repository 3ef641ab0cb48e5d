#pragma once
// The progress line of long work: only on a terminal, overwritten in place.

#include <chrono>
#include <cstdio>

namespace pelikor::cli {

class Progress {
 public:
  explicit Progress(std::FILE* out = stderr);
  ~Progress() { End(); }
  Progress(const Progress&) = delete;
  Progress& operator=(const Progress&) = delete;
  // Slot number of total (from 1) begins at position; time_left as the
  // transfer engine estimates it.
  void Show(int position, int number, int total, std::chrono::milliseconds time_left);
  // Ends the line, so that what is said next stands on its own; Show starts a new one.
  void End();

 private:
  std::FILE* out_;
  bool on_terminal_;
  bool shown_ = false;
};

}  // namespace pelikor::cli
