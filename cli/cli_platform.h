#pragma once
// The companion's few system calls outside the serial port: the console, the
// arguments, Ctrl-C and replacing a file. One file per platform implements it
// (cli_platform_posix.cpp, cli_platform_win32.cpp).

#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

namespace pelikor::cli::os {

// The companion writes UTF-8 and the progress line's escape sequence; on
// Windows the console is told to show both (elsewhere the terminal does).
void PrepareConsole();

// The program's arguments in UTF-8, the program's name first. Windows hands
// main() the ANSI code page's bytes, so there they come from the wide command line.
[[nodiscard]] std::vector<std::string> Utf8Arguments(int argc, char** argv);

// From now on Ctrl-C asks for a stop instead of ending the process;
// StopRequested() says whether one came.
void CatchStopRequest();
[[nodiscard]] bool StopRequested();

[[nodiscard]] bool IsTerminal(std::FILE* stream);

// Writes bytes to a new temporary file beside path, flushed to the disk, and
// moves it over path in one step, so path holds the old bytes or the new ones,
// never a part. The empty string on success, else the system's reason.
[[nodiscard]] std::string ReplaceFileContents(const std::string& path, std::string_view bytes);

}  // namespace pelikor::cli::os
