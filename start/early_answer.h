#pragma once
// --help and --version of a window program, answered before anything of Qt
// is made, so that both work without a display (over ssh, in a script).

#include <optional>
#include <string_view>

namespace pelikor::start {

// When argv asks for help (--help, -h) or the version (--version): prints
// usage (UTF-8, Czech) or "PROGRAM VERSION" on standard output and returns
// the exit code, 0. Otherwise nullopt, and nothing is printed.
[[nodiscard]] std::optional<int> AnswerWithoutWindow(std::string_view program, std::string_view usage, int argc,
                                                     const char* const* argv);

}  // namespace pelikor::start
