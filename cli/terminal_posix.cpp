/*
 * Hands arguments and text through as the bytes they are, with no conversion.
 */
#include <unistd.h>

#include "cli/terminal.h"

namespace pelikor::cli {

void PrepareConsole() {}

std::vector<std::string> Utf8Arguments(int argc, char** argv) {
  // With argc 0 there is no program name to skip.
  return std::vector<std::string>(argv + (argc > 0 ? 1 : 0), argv + argc);
}

bool IsTerminal(std::FILE* stream) { return ::isatty(::fileno(stream)) == 1; }

void WriteText(std::FILE* stream, std::string_view text) {
  (void)std::fwrite(text.data(), 1, text.size(), stream);
  (void)std::fflush(stream);
}

}  // namespace pelikor::cli
