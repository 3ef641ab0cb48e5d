/*
 * Exchanges text lines with a device over one platform port. A connection must be opened before
 * settings, sends or receives are accepted. Received bytes collect in line_buffer_ until a
 * complete line can be taken, so bytes left by one receive serve the next. A hang-up or I/O error
 * while sending or receiving sets failed_, which then blocks all three operations until the port
 * is closed.
 */
#include "device/tblock_serial.h"

#include <algorithm>

#include "device/port_name.h"

namespace pelikor {

namespace {

// One read pass takes at most this much, so a device that floods the line
// cannot hold a call beyond its limits.
constexpr std::size_t kReadPassLimit = TBlockSerial::kLineBufferLimit;

}  // namespace

TBlockSerial::~TBlockSerial() { Close(); }

SerialError TBlockSerial::Record(SerialError e) {
  // A later success leaves the old error in place, so LastError() gives the latest failure, not
  // the state of the last call.
  if (!e.ok()) last_error_ = e;
  return e;
}

SerialError TBlockSerial::MarkFailed(SerialError e) {
  failed_ = true;
  return Record(e);
}

platform::LineErrorCounts TBlockSerial::CurrentLineErrors() const {
  return line_error_source_ ? line_error_source_() : port_.ReadLineErrorCounts();
}

bool TBlockSerial::LineErrorSinceLastCheck() {
  const auto now = CurrentLineErrors();
  // Needs two available readings. Moving the baseline each time reports an error once: frame going
  // from 2 to 3 gives true, and a next look that still finds 3 gives false.
  const bool counted = now.available && error_baseline_.available && !(now == error_baseline_);
  error_baseline_ = now;
  return counted;
}

SerialError TBlockSerial::Connect(std::string_view name) {
  // A failed port still counts as open, so this returns success without reopening it; Close() has
  // to come first.
  if (IsOpen()) return {};
  line_buffer_.Clear();
  const auto path = DevicePathForPortName(name);
  if (!path) return Record({SerialErrc::kNoSuchPortName, ENOENT});
  auto opened = platform::Port::Open(*path);
  if (!opened) return Record(opened.error());
  port_ = std::move(opened).value();
  path_ = *path;
  failed_ = false;
  port_.SetModemLines(true);
  port_.DiscardBoth();
  line_buffer_.Clear();
  // Errors the driver counted before this open are not ours to report.
  error_baseline_ = CurrentLineErrors();
  return {};
}

SerialError TBlockSerial::Config(const LineSettings& settings) {
  if (!IsOpen()) return Record({SerialErrc::kNotOpen, 0});
  if (failed_) return Record({SerialErrc::kPortFailed, 0});
  return Record(port_.ApplyLineSettings(settings));
}

SerialError TBlockSerial::SendString(std::string_view data) {
  if (!IsOpen()) return Record({SerialErrc::kNotOpen, 0});
  if (failed_) return Record({SerialErrc::kPortFailed, 0});
  const auto out = port_.WriteAll(data, platform::Clock::now() + settings_.deadlock_timeout);
  if (trace_ && out.written > 0) trace_->Sent(data.substr(0, out.written));
  if (out.error.ok()) return {};
  // A timeout leaves the port usable for the next send, though part of data may already have gone
  // out.
  if (out.error.code == SerialErrc::kTimeout) return Record(out.error);
  return MarkFailed(out.error);
}

std::string TBlockSerial::RecvString(std::chrono::milliseconds timeout) {
  receive_error_ = {};
  receive_start_.clear();
  const std::string line = Receive(timeout);
  if (trace_) trace_->Received(line);
  return line;
}

std::string TBlockSerial::Receive(std::chrono::milliseconds timeout) {
  if (!IsOpen()) {
    receive_error_ = Record({SerialErrc::kNotOpen, 0});
    return {};
  }
  if (failed_) {
    receive_error_ = Record({SerialErrc::kPortFailed, 0});
    return {};
  }
  // Whatever is collected and not returned stays in line_buffer_ for the next call.
  const auto call_deadline = platform::Clock::now() + settings_.receive_call_limit;
  for (;;) {
    // Runs before any read, so a line left over from an earlier piece is returned without touching
    // the port.
    if (auto line = line_buffer_.TakeLine()) return *std::move(line);
    const auto now = platform::Clock::now();
    if (now >= call_deadline) {
      receive_error_ = Record({SerialErrc::kLineTooLong, 0});
      return {};
    }
    // Each pass restarts the gap timeout but never passes the call limit. With a 500 ms timeout
    // and a 2000 ms limit, a pass starting at 1800 ms waits only 200 ms, and silence then gives
    // kLineTooLong instead of kTimeout.
    const auto wait_until = std::min(now + timeout, call_deadline);
    std::string piece;
    const platform::ReadOutcome r = port_.ReadAvailable(piece, kReadPassLimit, wait_until);
    // Checked after the bytes were read: the driver counts their errors as
    // they arrive, while we wait.
    const bool line_error = LineErrorSinceLastCheck();
    // Fills up across pieces: after 40 bytes, a 50-byte piece adds only 24.
    if (receive_start_.size() < kReceiveStartKept)
      receive_start_.append(piece, 0, kReceiveStartKept - receive_start_.size());
    const bool overflow = line_buffer_.Append(piece);  // a piece read with a line error is still collected
    SerialError failure;
    switch (r.status) {
      case platform::ReadStatus::kData: break;
      case platform::ReadStatus::kTimeout:
        failure = {wait_until == call_deadline ? SerialErrc::kLineTooLong : SerialErrc::kTimeout, 0};
        break;
      case platform::ReadStatus::kHangUp:
      case platform::ReadStatus::kError: failure = MarkFailed(r.error); break;
    }
    // A port failure or timeout outranks a line error, which outranks overflow.
    if (failure.ok() && line_error) failure = {SerialErrc::kLineError, 0};
    if (failure.ok() && overflow) failure = {SerialErrc::kLineTooLong, 0};
    if (!failure.ok()) {
      receive_error_ = Record(failure);
      return {};
    }
  }
}

void TBlockSerial::Close() {
  if (!IsOpen()) return;
  line_buffer_.Clear();
  port_.Close();
  path_.clear();
  failed_ = false;
  error_baseline_ = {};
}

}  // namespace pelikor
