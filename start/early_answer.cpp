/*
 * Goes through the arguments from index 1, and the first help or version flag decides: --version
 * --help prints the version. Other arguments are skipped, and nullopt tells the caller to go on
 * with its start.
 */
#include "start/early_answer.h"

#include <cstdio>
#include <string>

#include "core/version.h"

namespace pelikor::start {

std::optional<int> AnswerWithoutWindow(std::string_view program, std::string_view usage, int argc,
                                       const char* const* argv) {
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg(argv[i]);
    std::string said;
    if (arg == "--help" || arg == "-h")
      said = std::string(usage);
    else if (arg == "--version")
      said = std::string(program) + " " + std::string(pelikor::kVersion) + "\n";
    else
      continue;
    std::fwrite(said.data(), 1, said.size(), stdout);
    std::fflush(stdout);
    return 0;
  }
  return std::nullopt;
}

}  // namespace pelikor::start
