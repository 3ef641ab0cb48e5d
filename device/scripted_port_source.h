#pragma once
// A port source that plays a script instead of asking the system: for the
// tests and the screenshots, where no adapter can be plugged on demand. The
// window takes one when PELIKOR_PORT_SCRIPT names the script.
//
// One event a line; blank lines and lines beginning '#' are skipped:
//   plug PATH;by-id=NAME;vendor=TEXT;product=TEXT;serial=TEXT;driver=TEXT;console=yes
//   unplug PATH
//   quiet plug …, quiet unplug PATH   the list changes, but the event is lost
//   lost                              events were lost: the watch says so (as ENOBUFS does)
// (every field after PATH optional, in any order; console=yes marks the
// kernel's console). A regular file is read
// whole at the start: what it plugs is there from the first List(). A named
// pipe is watched as well: lines written to it later arrive as events.

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "device/port_list.h"

namespace pelikor {

// One plug, unplug or lost line of a script; nullopt for a line that is none of them.
[[nodiscard]] std::optional<PortEvent> ParsePortScriptLine(std::string_view line);

// Null, with errno set, when the script cannot be opened.
[[nodiscard]] std::unique_ptr<PortSource> MakeScriptedPortSource(const std::string& path);

}  // namespace pelikor
