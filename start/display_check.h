#pragma once

#include <optional>
#include <string>
#include <string_view>

// Without a display and with no Qt platform chosen, Qt would abort with a
// message of its own; this says instead what to do, in one line, naming the
// program and the hint: the command that starts it under a virtual display.
std::optional<std::string> MissingDisplayMessage(std::string_view program, std::string_view hint);
