#pragma once
// The progress line of long work: only on a terminal, overwritten in place.

#include <chrono>
#include <cstdio>
#include <string_view>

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
  // Any other line of progress, in place of the one shown.
  void ShowLine(std::string_view text);
  // Ends the line, so that what is said next stands on its own; Show starts a new one.
  void End();
  // Takes the line away, for a summary to stand in its place.
  void Clear();

 private:
  std::FILE* out_;
  bool on_terminal_;
  bool shown_ = false;
};

}  // namespace pelikor::cli
