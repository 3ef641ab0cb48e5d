#pragma once
// The progress line of long work: only on a terminal, overwritten in place.

#include <chrono>
#include <cstdio>

namespace pelikor::cli {

class Progress {
 public:
  // per_slot: the known pacing of one slot's transfer, for the time left.
  Progress(int total, std::chrono::milliseconds per_slot, std::FILE* out = stderr);
  ~Progress();  // ends the line
  void Show(int position, int done);

 private:
  int total_;
  std::chrono::milliseconds per_slot_;
  std::FILE* out_;
  bool on_terminal_;
  bool shown_ = false;
};

}  // namespace pelikor::cli
