#include "cli/progress.h"

#include "cli/cli_messages.h"
#include "cli/cli_platform.h"
#include "cli/format.h"

namespace pelikor::cli {

Progress::Progress(int total, std::chrono::milliseconds per_slot, std::FILE* out)
    : total_(total), per_slot_(per_slot), out_(out), on_terminal_(os::IsTerminal(out)) {}

Progress::~Progress() {
  if (shown_) std::fputs("\n", out_);
}

void Progress::Show(int position, int done) {
  if (!on_terminal_) return;
  const auto left = per_slot_ * (total_ - done);
  const long long seconds = (left.count() + 999) / 1000;
  // \x1b[K clears what a longer earlier line left behind.
  std::fprintf(out_, "\r%s\x1b[K", Format(msg::kProgress, position, done + 1, total_, seconds).c_str());
  std::fflush(out_);
  shown_ = true;
}

}  // namespace pelikor::cli
