/*
 * Turns the import's call after each file into a progress line redrawn at most once an interval;
 * the clock starts at construction, so a shorter import shows nothing.
 */
#include "cli/import_line.h"

#include "cli/cli_messages.h"
#include "wording/format.h"

namespace pelikor::cli {

ImportLine::ImportLine(std::FILE* out, std::chrono::milliseconds interval)
    : line_(out), interval_(interval), last_(std::chrono::steady_clock::now()) {}

void ImportLine::FileDone(const collection::ImportCounts& c, const std::string&) {
  const auto now = std::chrono::steady_clock::now();
  if (now - last_ < interval_) return;
  last_ = now;
  line_.ShowLine(wording::Format(msg::kImportProgress, c.files_done, c.added));
}

}  // namespace pelikor::cli
