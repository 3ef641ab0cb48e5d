#pragma once

#include <optional>
#include <string>

// Without a display and with no Qt platform chosen, Qt would abort with a
// message of its own; this says instead what to do, in one line.
std::optional<std::string> MissingDisplayMessage();
