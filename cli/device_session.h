#pragma once
// One connection to the device for the companion: the probe first, the slot
// sequences of the window, and the end command when it is over.

#include <string>
#include <vector>

#include "device/device_link.h"

namespace pelikor::cli {

// A slot as the window shows it: description and message hex text, the
// description as the device's Windows-1250 bytes.
struct SlotContent {
  int position = 0;
  std::string description;  // 16 bytes as read; up to 16 to write
  std::string message_hex;  // upper- or lower-case digit pairs
};

// Success, or what failed, in Czech.
struct Outcome {
  bool ok = true;
  std::string error;
  static Outcome Fail(std::string why) { return {false, std::move(why)}; }
};

class DeviceSession {
 public:
  explicit DeviceSession(std::string port, TBlockSerial::Trace* trace = nullptr);
  // Sends the end command if the device was connected.
  ~DeviceSession();
  DeviceSession(const DeviceSession&) = delete;
  DeviceSession& operator=(const DeviceSession&) = delete;

  // Opens the port and probes; fails when the device does not answer.
  [[nodiscard]] Outcome Connect();
  [[nodiscard]] const std::string& Greeting() const { return greeting_; }

  [[nodiscard]] Outcome Read(int position, SlotContent& out);
  // Writes every cell; with verify reads the slot back and compares, and a
  // message that could not be read back whole is said in note.
  [[nodiscard]] Outcome Write(const SlotContent& content, bool verify, std::string& note);
  // Sends the end command now (also done by the destructor).
  void Disconnect();

 private:
  std::string port_;
  DeviceLink link_;
  std::string greeting_;
};

}  // namespace pelikor::cli
