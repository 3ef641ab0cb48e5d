#include "start/display_check.h"

namespace pelikor::start {

// A Windows session always has its desktop; there is no display to choose.
std::optional<std::string> MissingDisplayMessage(std::string_view, int, const char* const*) { return std::nullopt; }

}  // namespace pelikor::start
