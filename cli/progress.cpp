#include "cli/progress.h"

#include <string>

#include "cli/cli_messages.h"
#include "cli/terminal.h"
#include "wording/format.h"

namespace pelikor::cli {

using wording::Format;

Progress::Progress(std::FILE* out) : out_(out), on_terminal_(IsTerminal(out)) {}

void Progress::End() {
  if (shown_) WriteText(out_, "\n");
  shown_ = false;
}

void Progress::Clear() {
  if (shown_) WriteText(out_, "\r\x1b[K");
  shown_ = false;
}

void Progress::Show(int position, int number, int total, std::chrono::milliseconds time_left) {
  const long long seconds = (time_left.count() + 999) / 1000;
  ShowLine(Format(msg::kProgress, position, number, total, seconds));
}

void Progress::ShowLine(std::string_view text) {
  // Overwritten in place: in a file or a pipe it would only be clutter.
  if (!on_terminal_) return;
  // \x1b[K clears what a longer earlier line left behind.
  WriteText(out_, "\r" + std::string(text) + "\x1b[K");
  shown_ = true;
}

}  // namespace pelikor::cli
