#include "cli/progress.h"

#include "cli/cli_messages.h"
#include "cli/format.h"
#include "cli/terminal.h"

namespace pelikor::cli {

using std::chrono::milliseconds;

Progress::Progress(int total, milliseconds per_slot, std::FILE* out)
    : total_(total), per_slot_(per_slot), out_(out), on_terminal_(IsTerminal(out)) {}

void Progress::End() {
  if (shown_) std::fputs("\n", out_);
  shown_ = false;
}

void Progress::Show(int position, int done) {
  if (!on_terminal_) return;
  // Diff-only writes take from a read to a full write: only what was done tells.
  const auto per_slot =
      done == 0 ? per_slot_
                : std::chrono::duration_cast<milliseconds>(std::chrono::steady_clock::now() - start_) / done;
  const long long seconds = (per_slot.count() * (total_ - done) + 999) / 1000;
  // \x1b[K clears what a longer earlier line left behind.
  std::fprintf(out_, "\r%s\x1b[K", Format(msg::kProgress, position, done + 1, total_, seconds).c_str());
  std::fflush(out_);
  shown_ = true;
}

}  // namespace pelikor::cli
