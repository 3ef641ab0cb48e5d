/*
 * Builds the message for a missing display from the environment alone, without calling Qt; one
 * variable with a value is enough for nullopt.
 */
#include "start/display_check.h"

#include <cstdlib>

namespace {

bool Set(const char* name) {
  const char* v = std::getenv(name);
  // A variable set to nothing counts as not set.
  return v && *v;
}

}  // namespace

std::optional<std::string> MissingDisplayMessage(std::string_view program, std::string_view hint) {
  if (Set("QT_QPA_PLATFORM") || Set("DISPLAY") || Set("WAYLAND_DISPLAY")) return std::nullopt;
  return std::string(program) +
         ": není k dispozici žádný displej (DISPLAY ani WAYLAND_DISPLAY nejsou nastaveny); "
         "spusťte jej v grafickém sezení, nebo pod virtuálním displejem: " +
         std::string(hint);
}
