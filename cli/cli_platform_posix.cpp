// The companion's system calls on POSIX.

#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstring>

#include "cli/cli_platform.h"

namespace pelikor::cli::os {

namespace {

// The type a signal handler may write portably; volatile keeps each poll reading it afresh.
volatile std::sig_atomic_t g_stop_requested = 0;

void OnInterrupt(int) { g_stop_requested = 1; }

}  // namespace

void PrepareConsole() {}

std::vector<std::string> Utf8Arguments(int argc, char** argv) { return {argv, argv + argc}; }

void CatchStopRequest() { std::signal(SIGINT, OnInterrupt); }

bool StopRequested() { return g_stop_requested != 0; }

bool IsTerminal(std::FILE* stream) { return ::isatty(::fileno(stream)) == 1; }

// Returns an empty string on success, else the reason. The bytes go to a sibling file first and a
// rename puts it in place, so a failed write leaves the old contents at path.
std::string ReplaceFileContents(const std::string& path, std::string_view bytes) {
  const std::string tmp = path + ".tmp-" + std::to_string(::getpid());
  std::FILE* f = std::fopen(tmp.c_str(), "wb");
  if (!f) return std::strerror(errno);
  const bool written = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size() && std::fflush(f) == 0 &&
                       ::fsync(::fileno(f)) == 0;
  // fclose may overwrite errno, so the error of a failed write is kept before it.
  const int saved = errno;
  if (std::fclose(f) != 0 || !written || std::rename(tmp.c_str(), path.c_str()) != 0) {
    const std::string why = std::strerror(written ? errno : saved);
    std::remove(tmp.c_str());
    return why;
  }
  return {};
}

}  // namespace pelikor::cli::os
