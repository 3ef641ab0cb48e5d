#pragma once
// A port source that plays a script instead of asking the system: for the
// tests and the screenshots, where no adapter can be plugged on demand. The
// window takes one when PELIKOR_PORT_SCRIPT names the script.
//
// One event a line; blank lines and lines beginning '#' are skipped:
//   plug PATH;by-id=NAME;vendor=TEXT;product=TEXT;serial=TEXT;driver=TEXT
//   unplug PATH
// (every field after PATH optional, in any order). A regular file is read
// whole at the start: what it plugs is there from the first List(). A named
// pipe is watched as well: lines written to it later arrive as events.

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "device/port_list.h"

namespace pelikor {

// One line of a script; nullopt for a line that is none of the above.
[[nodiscard]] std::optional<PortEvent> ParsePortScriptLine(std::string_view line);

// Null, with errno set, when the script cannot be opened.
[[nodiscard]] std::unique_ptr<PortSource> MakeScriptedPortSource(const std::string& path);

}  // namespace pelikor
