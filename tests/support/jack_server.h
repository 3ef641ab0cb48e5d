#pragma once
// A JACK server of the test's own (jackd with the dummy driver, no sound
// device, no realtime rights), named uniquely so that parallel runs and other
// users do not meet. For tests of any framework: GoogleTest's fixture is
// tests/midi/jack_server.h.
//
// JACK servers of one user share state in /dev/shm (jack_db-<uid>, the
// server registry): a client may be refused while another of that user's
// servers shuts down. So a user's test servers run one at a time, across
// test runs too, under a lock file of that user's.

#include <memory>
#include <string>
#include <sys/types.h>
#include <utility>

#include "midi/backend/bounded_call.h"

namespace pelikor::midi::testing {

class JackServer {
 public:
  // Starts one and waits until clients can connect to it; null, with error
  // saying why, when it does not come up. Sets JACK_DEFAULT_SERVER to its
  // name, so that every JACK client of this process connects to it.
  [[nodiscard]] static std::unique_ptr<JackServer> Start(std::string& error);
  ~JackServer();
  JackServer(const JackServer&) = delete;
  JackServer& operator=(const JackServer&) = delete;

  // Ends the server and waits until it is gone.
  void Stop();
  // Stops it running (SIGSTOP), as a hung server: its clients wait for
  // answers that do not come. Resume lets it go on (SIGCONT).
  void Pause();
  void Resume();
  [[nodiscard]] const std::string& name() const { return name_; }

 private:
  JackServer(int lock_fd, pid_t pid, std::string name, std::string log_dir)
      : lock_fd_(lock_fd), pid_(pid), name_(std::move(name)), log_dir_(std::move(log_dir)) {}
  int lock_fd_;
  pid_t pid_;
  // The MIDI calls already under way when this server came up: earlier
  // servers' abandoned ones, which this one never waits for.
  int calls_before_ = backend::CallsUnderWay();
  std::string name_;
  std::string log_dir_;
};

}  // namespace pelikor::midi::testing
