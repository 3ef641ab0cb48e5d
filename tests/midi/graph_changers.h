#pragma once
// Other programs that change the JACK graph under Pelikor's ports, as users'
// tools do: a patchbay that connects every new port of Pelikor's the moment
// it appears, and a flaky one that disconnects Pelikor's outputs from their
// target and connects them again, over and over, a few milliseconds apart.
// Each is a JACK client of the server JACK_DEFAULT_SERVER names.

#include <jack/jack.h>
#include <jack/midiport.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <mutex>
#include <random>
#include <string>
#include <thread>

namespace pelikor::midi::testing {

// Connects each new port of a client whose name begins with "Pelikor": an
// output to `to`, an input from `from`. It tries from the moment the port
// registers (JACK refuses until the client is active), so it mostly connects
// before Pelikor itself does.
class AutoConnector {
 public:
  AutoConnector(std::string to, std::string from) : to_(std::move(to)), from_(std::move(from)) {
    jack_status_t status{};
    handle_ = jack_client_open("patchbay", JackNoStartServer, &status);
    if (handle_ == nullptr || jack_set_port_registration_callback(handle_, &AutoConnector::Registered, this) != 0 ||
        jack_activate(handle_) != 0) {
      failure_ = "the patchbay's JACK client did not come up";
      return;
    }
    worker_ = std::thread([this] { Work(); });
  }
  ~AutoConnector() {
    {
      std::lock_guard lock(mutex_);
      ending_ = true;
    }
    wake_.notify_all();
    if (worker_.joinable()) worker_.join();
    if (handle_ != nullptr) jack_client_close(handle_);
  }
  AutoConnector(const AutoConnector&) = delete;
  AutoConnector& operator=(const AutoConnector&) = delete;

  [[nodiscard]] const std::string& failure() const { return failure_; }
  // Connections this patchbay made itself (not found made already).
  [[nodiscard]] int made() const { return made_.load(); }

 private:
  // On libjack's notification thread, where no connection may be made.
  static void Registered(jack_port_id_t id, int registered, void* self) {
    auto* a = static_cast<AutoConnector*>(self);
    if (registered == 0) return;
    {
      std::lock_guard lock(a->mutex_);
      a->pending_.push_back(id);
    }
    a->wake_.notify_all();
  }

  void Work() {
    std::unique_lock lock(mutex_);
    while (true) {
      wake_.wait(lock, [&] { return ending_ || !pending_.empty(); });
      if (ending_) return;
      const jack_port_id_t id = pending_.front();
      pending_.pop_front();
      lock.unlock();
      Connect(id);
      lock.lock();
    }
  }

  void Connect(jack_port_id_t id) {
    jack_port_t* port = jack_port_by_id(handle_, id);
    if (port == nullptr) return;
    const std::string name = jack_port_name(port);
    if (name.rfind("Pelikor", 0) != 0 || std::strcmp(jack_port_type(port), JACK_DEFAULT_MIDI_TYPE) != 0) return;
    const bool output = (jack_port_flags(port) & JackPortIsOutput) != 0;
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (std::chrono::steady_clock::now() < until) {
      const int r = output ? jack_connect(handle_, name.c_str(), to_.c_str()) : jack_connect(handle_, from_.c_str(), name.c_str());
      if (r == 0) made_.fetch_add(1);
      if (r == 0 || r == EEXIST || jack_port_by_name(handle_, name.c_str()) == nullptr) return;
      std::this_thread::sleep_for(std::chrono::microseconds(200));  // inactive still: its next moment
    }
  }

  std::string to_, from_;
  jack_client_t* handle_ = nullptr;
  std::string failure_;
  std::thread worker_;
  std::mutex mutex_;
  std::condition_variable wake_;
  std::deque<jack_port_id_t> pending_;
  bool ending_ = false;
  std::atomic<int> made_{0};
};

// Disconnects every output of Pelikor's from target, and connects it again,
// 0-10 ms later, then again 0-10 ms after that, until destroyed.
class ConnectionFlapper {
 public:
  explicit ConnectionFlapper(std::string target, unsigned seed = 1) : target_(std::move(target)) {
    jack_status_t status{};
    handle_ = jack_client_open("flapper", JackNoStartServer, &status);
    if (handle_ == nullptr || jack_activate(handle_) != 0) {
      failure_ = "the flapper's JACK client did not come up";
      return;
    }
    worker_ = std::thread([this, seed] { Work(seed); });
  }
  ~ConnectionFlapper() {
    ending_.store(true);
    if (worker_.joinable()) worker_.join();
    if (handle_ != nullptr) jack_client_close(handle_);
  }
  ConnectionFlapper(const ConnectionFlapper&) = delete;
  ConnectionFlapper& operator=(const ConnectionFlapper&) = delete;

  [[nodiscard]] const std::string& failure() const { return failure_; }
  // Disconnections made so far.
  [[nodiscard]] int flaps() const { return flaps_.load(); }

 private:
  void Work(unsigned seed) {
    std::mt19937 random(seed);
    std::uniform_int_distribution<int> gap(0, 10'000);
    while (!ending_.load()) {
      const char** ports = jack_get_ports(handle_, "^Pelikor", JACK_DEFAULT_MIDI_TYPE, JackPortIsOutput);
      for (const char** p = ports; p != nullptr && *p != nullptr; ++p)
        if (jack_disconnect(handle_, *p, target_.c_str()) == 0) flaps_.fetch_add(1);
      std::this_thread::sleep_for(std::chrono::microseconds(gap(random)));
      for (const char** p = ports; p != nullptr && *p != nullptr; ++p) (void)jack_connect(handle_, *p, target_.c_str());
      jack_free(ports);
      std::this_thread::sleep_for(std::chrono::microseconds(gap(random)));
    }
  }

  std::string target_;
  jack_client_t* handle_ = nullptr;
  std::string failure_;
  std::thread worker_;
  std::atomic<bool> ending_{false};
  std::atomic<int> flaps_{0};
};

}  // namespace pelikor::midi::testing
