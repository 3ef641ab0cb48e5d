#pragma once
// --trace: every command line and reply line on standard error as it passes,
// with milliseconds since the start; bytes that are not printable as escapes
// (wording/escaped.h).

#include <chrono>
#include <cstdio>
#include <string>

#include "device/link_trace.h"

namespace pelikor::cli {

class TracePrinter : public LinkTrace {
 public:
  explicit TracePrinter(std::FILE* out = stderr) : out_(out), start_(std::chrono::steady_clock::now()) {}
  void Sent(std::string_view bytes) override { Line('>', bytes); }
  void Received(std::string_view line) override { Line('<', line); }

 private:
  void Line(char direction, std::string_view bytes);
  std::FILE* out_;
  std::chrono::steady_clock::time_point start_;
};

}  // namespace pelikor::cli
