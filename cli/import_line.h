#pragma once
// The import's progress line: the files read and messages added, at most
// once an interval, on a terminal only (Progress), taken away at the end for
// the report to stand in its place.

#include <chrono>
#include <cstdio>

#include "cli/progress.h"
#include "collection/import.h"

namespace pelikor::cli {

class ImportLine final : public collection::ImportProgress {
 public:
  explicit ImportLine(std::FILE* out = stderr, std::chrono::milliseconds interval = std::chrono::seconds(1));
  void FileDone(const collection::ImportCounts& counts, const std::string& path) override;
  ~ImportLine() override { line_.Clear(); }

 private:
  Progress line_;
  std::chrono::milliseconds interval_;
  std::chrono::steady_clock::time_point last_;
};

}  // namespace pelikor::cli
