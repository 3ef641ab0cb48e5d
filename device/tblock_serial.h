#pragma once
// The serial port object: one port, opened by name, over which command lines
// are sent and reply lines (ended by CR LF) received. It holds no OS call of
// its own: the platform's Port does the work.
//
// No operation throws. Each records its failure, readable with LastError(),
// and returns it as a value; success clears nothing but what it says.

#include <chrono>
#include <functional>
#include <string>
#include <string_view>

#include "device/line_assembler.h"
#include "device/link_trace.h"
#include "device/serial_error.h"
#include "device/serial_platform.h"

namespace pelikor {

using platform::LineSettings;

struct ChannelSettings {
  // The longest a send waits for the port to take its bytes.
  std::chrono::milliseconds deadlock_timeout{30000};
  // The longest one line-receive call lasts, however the bytes trickle in.
  std::chrono::milliseconds receive_call_limit{2000};
};

class TBlockSerial {
 public:
  // No reply line is longer; a longer one is dropped whole (see LineAssembler).
  static constexpr std::size_t kLineBufferLimit = 64 * 1024;

  explicit TBlockSerial(ChannelSettings settings = {}) : settings_(settings) {}
  ~TBlockSerial();  // Close()
  TBlockSerial(const TBlockSerial&) = delete;
  TBlockSerial& operator=(const TBlockSerial&) = delete;

  // Opens the port that name names (see DevicePathForPortName), exclusively;
  // raises RTS then DTR, discards both directions and empties LineBuffer.
  // With a port already open nothing changes and the name is not used.
  // On failure no port is held.
  [[nodiscard]] SerialError Connect(std::string_view name);

  // Applies the line settings to the open port; with none open, changes nothing.
  [[nodiscard]] SerialError Config(const LineSettings& settings);

  // Writes all bytes, or gives up after the deadlock timeout and discards the
  // unfinished output. Writes nothing unless a working port is open. Reads and
  // discards nothing. The trace sees only the bytes that went out.
  [[nodiscard]] SerialError SendString(std::string_view data);

  // Returns the next reply line: the bytes before the first CR LF, whose pair
  // is dropped; what follows it stays in LineBuffer for the next call. Each gap
  // between received bytes may last up to timeout. The empty line means no
  // reply: timeout, no open port, a failed port, a receive error counted since
  // the last check, a line over kLineBufferLimit, or the receive-call limit
  // reached; then everything collected stays in LineBuffer.
  std::string RecvString(std::chrono::milliseconds timeout);
  // Why the last RecvString() returned the empty line; ok() when it returned
  // a line (an empty line that the device sent is ok() too).
  [[nodiscard]] const SerialError& LastReceiveError() const { return receive_error_; }
  // The first bytes (at most kReceiveStartKept) that the last RecvString()
  // read from the port, kept when its line was dropped as too long.
  static constexpr std::size_t kReceiveStartKept = 64;
  [[nodiscard]] const std::string& LastReceiveStart() const { return receive_start_; }

  // Discards both directions, empties LineBuffer, puts back the port's former
  // settings, lowers RTS then DTR and closes, giving up exclusivity, without
  // waiting for output to drain. Nothing if no port is open.
  void Close();

  [[nodiscard]] bool IsOpen() const { return port_.valid(); }
  // True once the open port hung up or gave an I/O error; only Close() clears it.
  [[nodiscard]] bool HasFailed() const { return failed_; }
  // The device path of the open port; empty when none is open.
  [[nodiscard]] const std::string& DevicePath() const { return path_; }
  [[nodiscard]] const SerialError& LastError() const { return last_error_; }
  [[nodiscard]] std::size_t BufferedBytes() const { return line_buffer_.size(); }

  // Sees every send and every reply line as it passes; not owned.
  void SetTrace(LinkTrace* trace) { trace_ = trace; }

  // Where the receive-error counts come from; the port's own by default.
  // Tests put a fake here, since a pseudo-terminal cannot make such errors.
  using LineErrorSource = std::function<platform::LineErrorCounts()>;
  void SetLineErrorSource(LineErrorSource source) { line_error_source_ = std::move(source); }

 private:
  SerialError Record(SerialError e);
  SerialError MarkFailed(SerialError e);
  std::string Receive(std::chrono::milliseconds timeout);
  platform::LineErrorCounts CurrentLineErrors() const;
  // True when the driver counted a receive error since the last check.
  bool LineErrorSinceLastCheck();

  ChannelSettings settings_;
  platform::Port port_;
  std::string path_;
  bool failed_ = false;
  LineAssembler line_buffer_{kLineBufferLimit};
  platform::LineErrorCounts error_baseline_;
  LineErrorSource line_error_source_;
  LinkTrace* trace_ = nullptr;
  SerialError last_error_;
  SerialError receive_error_;
  std::string receive_start_;
};

}  // namespace pelikor
