#pragma once
// A stand-in for the device on a pseudo-terminal, served on its own thread.
// Tests link it in-process; pelikor-sim wraps it as a program.

#include <chrono>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "core/result.h"
#include "device/unique_fd.h"
#include "sim/device_model.h"

namespace pelikor::sim {

using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

// Ways the simulated device can misbehave; all off by default.
struct Faults {
  bool silent = false;             // never answers
  int silent_after = -1;           // answers only the first N commands
  int gone_after = -1;             // after the first N commands neither stores nor answers any
  bool stores_nothing = false;     // answers as ever, but no write changes the memory
  milliseconds reply_delay{0};     // waits this long before each reply
  int pieces = 1;                  // sends each reply in this many pieces...
  milliseconds piece_gap{0};       // ...with this gap between them
  bool cr_without_lf = false;      // ends replies with CR alone
  bool empty_lines = false;        // every reply is an empty line
  bool extra_line = false;         // an unsolicited line follows each reply
  std::string garbage;             // bytes sent before each reply
  bool stream = false;             // sends bytes without line ends all the time
  bool deaf = false;               // reads nothing, so the line backs up
  int hangup_after = -1;           // hangs up the line after N commands
  ReplyStyle style = ReplyStyle::kPlain;  // see DeviceModel::style
  std::optional<Padding> padding;        // see DeviceModel::padding
  int corrupt_address = -1;        // see DeviceModel::corrupt_address
  // Command line -> reply line sent in place of the model's, e.g. {" R49", "B= 300"}.
  std::map<std::string, std::string> replies;
};

struct ReceivedLine {
  Clock::time_point at;  // when its carriage return arrived
  std::string line;      // the command line without its carriage return
};

class SimulatedDevice {
 public:
  struct Options {
    std::string link;         // if set, a symbolic link to the device, removed at the end
    std::string memory_file;  // if set, loaded at start and saved after every write
    Faults faults;
  };

  // Creates the pseudo-terminal and starts serving.
  [[nodiscard]] static Result<std::unique_ptr<SimulatedDevice>, SimError> Start(const Options& options);
  ~SimulatedDevice();  // stops serving, closes the line, removes the link
  SimulatedDevice(const SimulatedDevice&) = delete;
  SimulatedDevice& operator=(const SimulatedDevice&) = delete;

  // The name to open: the link if one was asked for, else the device path.
  [[nodiscard]] std::string Path() const;
  [[nodiscard]] std::string DevicePath() const;

  void SetFaults(const Faults& faults);
  [[nodiscard]] std::vector<ReceivedLine> Received() const;
  [[nodiscard]] std::vector<std::string> Lines() const;
  [[nodiscard]] std::string ReceivedBytes() const;
  void ClearRecord();
  [[nodiscard]] Memory MemorySnapshot() const;
  void SetMemory(const Memory& m);

  // Sends bytes to the line now, unasked.
  void Send(std::string bytes);
  // Returns once what Send queued has been written to the line (or 5 s
  // passed), so a test can order it before what it sends next.
  void AwaitSent() const;
  // Hangs up the line now, as an unplugged cable does.
  void HangUp();
  // After a hang-up: a new line, with the link pointed at it, as a device plugged back in.
  [[nodiscard]] SimError Replug();
  [[nodiscard]] bool IsHungUp() const;

 private:
  SimulatedDevice() = default;
  [[nodiscard]] SimError OpenLine();
  void CloseLine();
  // With mutex_ held (or before serving starts).
  void UseFaults(const Faults& faults);
  void Serve();
  void HandleBytes(const char* data, std::size_t n);
  void Answer(const std::string& reply, const Faults& faults);
  void WriteAll(std::string_view bytes);
  void Wake();

  mutable std::mutex mutex_;
  Options options_;
  Faults faults_;
  DeviceModel model_;
  UniqueFd master_;
  UniqueFd keeper_;  // our own hold on the slave, so the line survives the tool closing it
  UniqueFd wake_;
  std::string device_path_;
  std::string partial_;
  std::string bytes_;
  std::vector<ReceivedLine> lines_;
  std::vector<std::string> outgoing_;
  std::size_t queued_ = 0;   // pieces Send was given
  std::size_t written_ = 0;  // of them, those written to the line
  int commands_ = 0;
  bool hung_up_ = false;
  bool hangup_requested_ = false;
  bool stop_ = false;
  std::thread thread_;
};

}  // namespace pelikor::sim
