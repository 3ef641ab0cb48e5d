/*
 * Puts the elapsed time and direction before the escaped bytes and writes the line in one call.
 */
#include "cli/trace_printer.h"

#include <cstdio>

#include "cli/terminal.h"
#include "wording/escaped.h"

namespace pelikor::cli {

void TracePrinter::Line(char direction, std::string_view bytes) {
  const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start_);
  // A 20-character number, 6 more characters and the NUL still fit.
  char time[32];
  (void)std::snprintf(time, sizeof time, "%8lld ms %c ", static_cast<long long>(ms.count()), direction);
  WriteText(out_, time + wording::Escaped(bytes) + "\n");
}

}  // namespace pelikor::cli
