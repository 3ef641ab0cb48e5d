#pragma once
// Whether a window program can open its window at all. One file per platform
// implements it (display_check_posix.cpp, display_check_win32.cpp).

#include <optional>
#include <string>
#include <string_view>

namespace pelikor::start {

// Without a display and with no Qt platform chosen, Qt would abort with a
// message of its own; this says instead what to do, in one line, naming the
// program and the command that starts it again as it was started (its argv)
// under a virtual display. Windows always has one: never a message there.
std::optional<std::string> MissingDisplayMessage(std::string_view program, int argc, const char* const* argv);

}  // namespace pelikor::start
