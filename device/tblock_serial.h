#pragma once
// The serial port object: one port, opened by name, over which command lines
// are sent and reply lines (ended by CR LF) received.
//
// No operation throws. Each records its failure, readable with LastError(),
// and returns it as a value; success clears nothing but what it says.

#include <chrono>
#include <string>
#include <string_view>

#include "device/line_assembler.h"
#include "device/serial_error.h"
#include "device/serial_platform.h"
#include "device/unique_fd.h"

namespace pelikor {

class TBlockSerial {
 public:
  // The longest a send waits for the port to take its bytes.
  static constexpr std::chrono::milliseconds kDeadlockTimeout{30000};
  // The longest one line-receive call lasts, however the bytes trickle in.
  static constexpr std::chrono::milliseconds kReceiveCallLimit{2000};
  // LineBuffer never holds more; beyond it the oldest bytes are dropped.
  static constexpr std::size_t kLineBufferLimit = 64 * 1024;

  TBlockSerial() = default;
  ~TBlockSerial();  // Close()
  TBlockSerial(const TBlockSerial&) = delete;
  TBlockSerial& operator=(const TBlockSerial&) = delete;

  // Opens the port that name names (see DevicePathForPortName), exclusively;
  // raises RTS then DTR, discards both directions and empties LineBuffer.
  // With a port already open nothing changes and the name is not used.
  // On failure no port is held.
  [[nodiscard]] SerialError Connect(std::string_view name);

  // Applies the line settings to the open port; with none open, changes nothing.
  [[nodiscard]] SerialError Config(int baud, int data_bits, char parity, int stop_bits_code, bool software_flow,
                                   bool hardware_flow);

  // Writes all bytes, or gives up after kDeadlockTimeout and discards the
  // unfinished output. Writes nothing unless a working port is open. Reads and
  // discards nothing.
  [[nodiscard]] SerialError SendString(std::string_view data);

  // Returns the next reply line: the bytes before the first CR LF, whose pair
  // is dropped; what follows it stays in LineBuffer for the next call. Each gap
  // between received bytes may last up to timeout. The empty line means no
  // reply: timeout, no open port, a failed port, a receive error, or
  // kReceiveCallLimit reached; then everything collected stays in LineBuffer.
  std::string RecvString(std::chrono::milliseconds timeout);

  // Discards both directions, empties LineBuffer, lowers RTS then DTR and
  // closes, without waiting for output to drain. Nothing if no port is open.
  void Close();

  [[nodiscard]] bool IsOpen() const { return fd_.valid(); }
  // True once the open port hung up or gave an I/O error; only Close() clears it.
  [[nodiscard]] bool HasFailed() const { return failed_; }
  // The device path of the open port; empty when none is open.
  [[nodiscard]] const std::string& DevicePath() const { return path_; }
  [[nodiscard]] const SerialError& LastError() const { return last_error_; }
  [[nodiscard]] std::size_t BufferedBytes() const { return line_buffer_.size(); }

  // Sees every send and every reply line as it passes; not owned.
  struct Trace {
    virtual ~Trace() = default;
    virtual void Sent(std::string_view bytes) = 0;
    virtual void Received(std::string_view line) = 0;
  };
  void SetTrace(Trace* trace) { trace_ = trace; }

 private:
  SerialError Record(SerialError e);
  SerialError MarkFailed(SerialError e);
  // Appends what the port holds now to piece; false on a hang-up or I/O error.
  bool ReadAvailable(std::string& piece, bool& line_error, bool reported_readable);
  std::string Receive(std::chrono::milliseconds timeout);

  UniqueFd fd_;
  std::string path_;
  bool failed_ = false;
  LineAssembler line_buffer_{kLineBufferLimit};
  Trace* trace_ = nullptr;
  SerialError last_error_;
};

}  // namespace pelikor
