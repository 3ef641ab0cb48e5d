#include "cli/trace_printer.h"

namespace pelikor::cli {

std::string Escaped(std::string_view bytes) {
  std::string out;
  char buf[8];
  for (const unsigned char c : bytes) {
    switch (c) {
      case '\r': out += "\\r"; break;
      case '\n': out += "\\n"; break;
      case '\t': out += "\\t"; break;
      case '\\': out += "\\\\"; break;
      default:
        if (c >= 32 && c < 127) {
          out += static_cast<char>(c);
        } else {
          std::snprintf(buf, sizeof buf, "\\x%02X", c);
          out += buf;
        }
    }
  }
  return out;
}

void TracePrinter::Line(char direction, std::string_view bytes) {
  const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start_);
  std::fprintf(out_, "%8lld ms %c %s\n", static_cast<long long>(ms.count()), direction, Escaped(bytes).c_str());
  std::fflush(out_);
}

}  // namespace pelikor::cli
