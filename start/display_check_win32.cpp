#include "start/display_check.h"

// A Windows session always has its desktop; there is no display to choose.
std::optional<std::string> MissingDisplayMessage(std::string_view, int, const char* const*) { return std::nullopt; }
