#include "start/display_check.h"

#include <cstdlib>

namespace pelikor::start {

namespace {

bool Set(const char* name) {
  const char* v = std::getenv(name);
  return v && *v;
}

// One word for the shell: as it is when nothing in it is special, else in
// single quotes.
std::string ShellWord(std::string_view word) {
  static constexpr std::string_view kPlain =
      "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789_-./:=,+@%";
  if (!word.empty() && word.find_first_not_of(kPlain) == std::string_view::npos) return std::string(word);
  std::string quoted = "'";
  for (char c : word) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return quoted + "'";
}

}  // namespace

std::optional<std::string> MissingDisplayMessage(std::string_view program, int argc, const char* const* argv) {
  if (Set("QT_QPA_PLATFORM") || Set("DISPLAY") || Set("WAYLAND_DISPLAY")) return std::nullopt;
  // The command as it was typed: an installed program by its name, one of a
  // build tree by its path, with the same arguments.
  std::string again = "xvfb-run -a " + ShellWord(argc > 0 && *argv[0] ? std::string_view(argv[0]) : program);
  for (int i = 1; i < argc; ++i) again += " " + ShellWord(argv[i]);
  return std::string(program) +
         ": není k dispozici žádný displej (DISPLAY ani WAYLAND_DISPLAY nejsou nastaveny); "
         "spusťte jej v grafickém sezení, nebo pod virtuálním displejem: " +
         again;
}

}  // namespace pelikor::start
