#include "tests/support/jack_server.h"

#include <fcntl.h>
#include <jack/jack.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <thread>

namespace pelikor::midi::testing {
namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;

// A server that has not come up by then will not; under heavy load it
// may take a second or two.
constexpr auto kStartLimit = 30s;
constexpr auto kStopLimit = 10s;
// JACK keeps at most 8 servers on a machine; one started while 8 run exits at
// once and is tried again.
constexpr int kStartTries = 20;

// Another run's server holds the lock for a test's length, a second or so.
constexpr auto kLockLimit = 90s;

void Quiet(const char*) {}

// The lock of this user's test servers, held until the descriptor closes;
// -1, with error set, when it cannot be had.
int LockServers(std::string& error) {
  const fs::path path = fs::temp_directory_path() / ("pelikor-jack-tests-" + std::to_string(getuid()) + ".lock");
  const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (fd < 0) {
    error = "cannot open the lock file " + path.string();
    return -1;
  }
  const auto until = std::chrono::steady_clock::now() + kLockLimit;
  while (flock(fd, LOCK_EX | LOCK_NB) != 0) {
    if (std::chrono::steady_clock::now() >= until) {
      ::close(fd);
      error = "another test run held " + path.string() + " for " + std::to_string(kLockLimit.count()) + " s";
      return -1;
    }
    std::this_thread::sleep_for(20ms);
  }
  return fd;
}

// Ready for the test once a client can open and be activated: activation
// waits for the server's cycle to run, which the first opens do not.
bool Answers(const std::string& name) {
  jack_status_t status{};
  jack_client_t* c = jack_client_open("pelikor-test-probe", static_cast<jack_options_t>(JackNoStartServer | JackServerName),
                                      &status, name.c_str());
  if (c == nullptr) return false;
  const bool active = jack_activate(c) == 0;
  jack_client_close(c);
  return active;
}

// True once pid has exited (and been reaped).
bool Exited(pid_t pid) {
  int status = 0;
  return waitpid(pid, &status, WNOHANG) == pid;
}

std::string ReadLog(const std::string& dir) {
  std::ifstream in(dir + "/jackd.log");
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

pid_t Spawn(const std::string& name, const std::string& log) {
  const pid_t pid = fork();
  if (pid != 0) return pid;
  // The server goes with the test, however the test ends.
  prctl(PR_SET_PDEATHSIG, SIGTERM);
  const int fd = ::open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  if (fd >= 0) {
    dup2(fd, 1);
    dup2(fd, 2);
  }
  // No realtime scheduling: on a loaded machine its threads would starve
  // the test's. The client timeout (-t) stays at its default of two periods:
  // it is how long a graph change waits for a late client, and a longer one
  // only holds a new connection back longer.
  execl(PELIKOR_JACKD, PELIKOR_JACKD, "--no-realtime", "--name", name.c_str(), "--port-max", "64", "-d", "dummy",
        static_cast<char*>(nullptr));
  _exit(127);
}

}  // namespace

std::unique_ptr<JackServer> JackServer::Start(std::string& error) {
  jack_set_error_function(&Quiet);
  jack_set_info_function(&Quiet);
  const int lock_fd = LockServers(error);
  if (lock_fd < 0) return nullptr;
  std::string dir_template = (fs::temp_directory_path() / "pelikor-jack-XXXXXX").string();
  if (mkdtemp(dir_template.data()) == nullptr) {
    ::close(lock_fd);
    error = "no temporary folder for the server's log";
    return nullptr;
  }
  const std::string dir = dir_template;
  const std::string log = dir + "/jackd.log";

  // One name for all of this user's test servers (they take turns under the
  // lock): a server that died without its goodbye leaves its entry in JACK's
  // registry of 8, and the next one of the same name takes that entry over
  // instead of filling another.
  const std::string name = "pelikor-test-" + std::to_string(getuid());
  for (int attempt = 0; attempt < kStartTries; ++attempt) {
    const pid_t pid = Spawn(name, log);
    if (pid < 0) break;
    const auto until = std::chrono::steady_clock::now() + kStartLimit;
    bool exited = false;
    while (std::chrono::steady_clock::now() < until) {
      if (Answers(name)) {
        setenv("JACK_DEFAULT_SERVER", name.c_str(), 1);
        setenv("JACK_NO_START_SERVER", "1", 1);
        return std::unique_ptr<JackServer>(new JackServer(lock_fd, pid, name, dir));
      }
      if ((exited = Exited(pid))) break;
      std::this_thread::sleep_for(10ms);
    }
    if (!exited) {
      kill(pid, SIGKILL);
      waitpid(pid, nullptr, 0);
      error = "jackd did not come up within " + std::to_string(kStartLimit.count()) + " s:\n" + ReadLog(dir);
      break;
    }
    error = "jackd exited at start:\n" + ReadLog(dir);
    std::this_thread::sleep_for(100ms * (attempt + 1));
  }
  fs::remove_all(dir);
  ::close(lock_fd);
  return nullptr;
}

void JackServer::Stop() {
  if (pid_ <= 0) return;
  kill(pid_, SIGCONT);
  kill(pid_, SIGTERM);
  const auto until = std::chrono::steady_clock::now() + kStopLimit;
  while (!Exited(pid_)) {
    if (std::chrono::steady_clock::now() >= until) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
      break;
    }
    std::this_thread::sleep_for(5ms);
  }
  pid_ = -1;
}

void JackServer::Pause() {
  if (pid_ > 0) kill(pid_, SIGSTOP);
}

void JackServer::Resume() {
  if (pid_ > 0) kill(pid_, SIGCONT);
}

JackServer::~JackServer() {
  // A client a test let go may still be closing: a server ended under it
  // would leave the MIDI library's lock held for the next test's server. A
  // server the test ended itself has nothing left to wait for.
  if (pid_ > 0) {
    Resume();
    const auto until = std::chrono::steady_clock::now() + backend::kCloseLimit + 1s;
    while (backend::CallsUnderWay() > calls_before_ && std::chrono::steady_clock::now() < until)
      std::this_thread::sleep_for(5ms);
  }
  Stop();
  std::error_code ignored;
  fs::remove_all(log_dir_, ignored);
  // Clients still connected when the server ended leave their semaphores
  // behind (jack_sem.<uid>_<server>_<client>); the name is this run's own.
  const std::string mark = "_" + name_ + "_";
  for (const auto& entry : fs::directory_iterator("/dev/shm", ignored)) {
    const std::string file = entry.path().filename().string();
    if (file.starts_with("jack_sem.") && file.find(mark) != std::string::npos) fs::remove(entry.path(), ignored);
  }
  ::close(lock_fd_);
}

}  // namespace pelikor::midi::testing
