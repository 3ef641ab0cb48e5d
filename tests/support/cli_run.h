#pragma once
// Runs pelikor-cli as a child process and collects what it says.

#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>
#include <string>
#include <vector>

#include "tests/support/program_path.h"

namespace pelikor::testing {

struct CliRun {
  int code = -1;  // the exit code, or 128 + the signal that ended it
  std::string out, err;
};

// Runs the companion program cli with args in this process's environment.
// on_started, if set, gets its pid once it runs; on_err gets its standard
// error so far, and its pid, each time more has come (to act once it says it
// waits).
inline CliRun RunCliProgram(const char* cli, std::vector<std::string> args,
                            const std::function<void(pid_t)>& on_started = {},
                            const std::function<void(const std::string&, pid_t)>& on_err = {}) {
  int out[2], err[2];
  if (pipe(out) != 0) return {};
  if (pipe(err) != 0) {
    close(out[0]);
    close(out[1]);
    return {};
  }
  // Built before the fork: the child of a process with threads (a JACK
  // client's) may not allocate before exec.
  std::vector<char*> argv{const_cast<char*>(cli)};
  for (auto& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  const pid_t pid = fork();
  if (pid == 0) {
    dup2(out[1], 1);
    dup2(err[1], 2);
    close(out[0]);
    close(err[0]);
    execv(cli, argv.data());
    _exit(127);
  }
  close(out[1]);
  close(err[1]);
  if (on_started) on_started(pid);
  CliRun r;
  pollfd fds[2] = {{out[0], POLLIN, 0}, {err[0], POLLIN, 0}};
  for (int open = 2; open > 0;) {
    if (poll(fds, 2, -1) < 0) break;
    for (int i = 0; i < 2; ++i) {
      if (!(fds[i].revents & (POLLIN | POLLHUP))) continue;
      char buf[4096];
      const ssize_t n = read(fds[i].fd, buf, sizeof buf);
      if (n <= 0) {
        fds[i].fd = -1;
        --open;
        continue;
      }
      (i == 0 ? r.out : r.err).append(buf, static_cast<std::size_t>(n));
      if (i == 1 && on_err) on_err(r.err, pid);
    }
  }
  close(out[0]);
  close(err[0]);
  int status = 0;
  waitpid(pid, &status, 0);
  r.code = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  return r;
}

// pelikor-cli as shipped, with the device's real pacing: for what depends on
// a transfer taking its time (a stop between slots).
inline CliRun RunCli(std::vector<std::string> args, const std::function<void(pid_t)>& on_started = {},
                     const std::function<void(const std::string&, pid_t)>& on_err = {}) {
  return RunCliProgram(ProgramPath("PELIKOR_CLI", PELIKOR_CLI), std::move(args), on_started, on_err);
}

#ifdef PELIKOR_CLI_UNPACED
// The same companion built with a pacer that does not sleep
// (tests/support/unpaced_pacer.cpp): for what checks content, not timing.
inline CliRun RunUnpacedCli(std::vector<std::string> args) {
  return RunCliProgram(ProgramPath("PELIKOR_CLI_UNPACED", PELIKOR_CLI_UNPACED), std::move(args));
}
#endif

}  // namespace pelikor::testing
