#pragma once
// The operating system's serial port, behind the few calls the serial port
// object needs. Each platform has its own file implementing this header
// (serial_platform_linux.cpp, serial_platform_win32.cpp); nothing else in the
// project makes an OS call on a port.

#include <chrono>
#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

#include "core/result.h"
#include "device/serial_error.h"

namespace pelikor::platform {

using Clock = std::chrono::steady_clock;

struct LineSettings {
  int baud = 38400;
  int data_bits = 8;
  char parity = 'N';       // N, E or O
  int stop_bits_code = 0;  // 0: one stop bit, 2: two
  bool software_flow = false;
  bool hardware_flow = false;
};

// The driver's counts of receive errors. available is false where the driver
// does not count them (a pseudo-terminal); that is not an error.
struct LineErrorCounts {
  bool available = false;
  long frame = 0, overrun = 0, parity = 0, buf_overrun = 0;
  friend bool operator==(const LineErrorCounts&, const LineErrorCounts&) = default;
};

enum class ReadStatus {
  kData,     // at least one byte was appended
  kTimeout,  // nothing arrived before the wait ended
  kHangUp,   // the other side hung up (the cable was pulled)
  kError,    // the read failed; the error says how
};

struct ReadOutcome {
  ReadStatus status = ReadStatus::kTimeout;
  SerialError error;  // set for kHangUp and kError
};

struct WriteOutcome {
  std::size_t written = 0;  // bytes the port took, in order, before any failure
  SerialError error;        // ok() when all were taken
};

// One open port. Move-only; destroying it closes the port as Close() does.
class Port {
 public:
  Port();
  ~Port();
  Port(Port&&) noexcept;
  Port& operator=(Port&&) noexcept;
  Port(const Port&) = delete;
  Port& operator=(const Port&) = delete;

  // Opens path for reading and writing, exclusively, without becoming its
  // controlling terminal and without waiting for carrier. Anything that is not
  // a terminal device is refused (kNotATerminal) and no byte reaches it. A
  // port another program holds is kPortBusy. The settings the port had are
  // kept for Close(). On failure nothing stays held: no exclusivity, no lock.
  [[nodiscard]] static Result<Port, SerialError> Open(const std::string& path);

  [[nodiscard]] bool valid() const;

  // Applies the settings at once: raw bytes both ways, receiver on, modem
  // status ignored, hang-up on close kept (the lines drop if the process dies),
  // DTR and RTS held on without hardware flow. Unsupported values change nothing.
  [[nodiscard]] SerialError ApplyLineSettings(const LineSettings& settings);

  // Raises RTS then DTR (on) or lowers RTS then DTR (off). A port without
  // modem lines ignores it.
  void SetModemLines(bool on);

  // Discards what is pending in both directions, or in output only.
  void DiscardBoth();
  void DiscardOutput();

  // Writes all of bytes, waiting for the port as needed until deadline. On
  // the deadline the unfinished output is discarded (kTimeout). written says
  // how many bytes really went out, also on failure.
  [[nodiscard]] WriteOutcome WriteAll(std::string_view bytes, Clock::time_point deadline);

  // Appends to out the bytes already received, at most max. With none there,
  // waits for some until wait_until (not at all when it has passed).
  [[nodiscard]] ReadOutcome ReadAvailable(std::string& out, std::size_t max, Clock::time_point wait_until);

  [[nodiscard]] LineErrorCounts ReadLineErrorCounts() const;

  // Discards both directions, puts back the settings the port had before the
  // open, lowers RTS then DTR, gives up exclusivity and closes. Nothing if
  // not valid().
  void Close();

 private:
  struct State;
  std::unique_ptr<State> state_;
};

// Sleeps for at least duration, waking as close after it as the system can.
void SleepAtLeast(std::chrono::nanoseconds duration);

}  // namespace pelikor::platform
