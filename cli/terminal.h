#pragma once
// The companion's console and command line where they differ by system. One
// file per platform implements it (terminal_posix.cpp, terminal_win32.cpp).

#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

namespace pelikor::cli {

// The companion writes UTF-8 and the progress line's escape sequence. On
// Windows the console is told to show both; a terminal elsewhere does already.
void PrepareConsole();

// The arguments after the program's name, in UTF-8. Windows hands main() the
// ANSI code page's bytes, so there they are taken from the wide command line.
[[nodiscard]] std::vector<std::string> Utf8Arguments(int argc, char** argv);

// Whether stream is an interactive terminal (a console on Windows).
[[nodiscard]] bool IsTerminal(std::FILE* stream);

// Writes text (UTF-8) to stream and flushes it. A Windows console gets it as
// UTF-16 through WriteConsoleW: the C runtime would hand the console bytes,
// which it may show in another code page (Wine's always does). Files, pipes
// and every stream elsewhere get the UTF-8 bytes.
void WriteText(std::FILE* stream, std::string_view text);

}  // namespace pelikor::cli
