#include "cli/trace_printer.h"

#include "wording/escaped.h"

namespace pelikor::cli {

void TracePrinter::Line(char direction, std::string_view bytes) {
  const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start_);
  std::fprintf(out_, "%8lld ms %c %s\n", static_cast<long long>(ms.count()), direction, wording::Escaped(bytes).c_str());
  std::fflush(out_);
}

}  // namespace pelikor::cli
