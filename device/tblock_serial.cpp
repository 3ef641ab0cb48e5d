#include "device/tblock_serial.h"

#include <cerrno>

#include "device/port_name.h"
#include "device/posix_io.h"

namespace pelikor {

TBlockSerial::~TBlockSerial() { Close(); }

SerialError TBlockSerial::Record(SerialError e) {
  if (!e.ok()) last_error_ = e;
  return e;
}

SerialError TBlockSerial::MarkFailed(SerialError e) {
  failed_ = true;
  return Record(e);
}

SerialError TBlockSerial::Connect(std::string_view name) {
  if (IsOpen()) return {};
  line_buffer_.Clear();
  const auto path = DevicePathForPortName(name);
  if (!path) return Record({SerialErrc::kNoSuchPortName, ENOENT});
  UniqueFd fd;
  if (auto e = platform::OpenExclusive(*path, fd); !e.ok()) return Record(e);
  fd_ = std::move(fd);
  path_ = *path;
  failed_ = false;
  platform::SetModemLines(fd_.get(), true);
  platform::DiscardBoth(fd_.get());
  line_buffer_.Clear();
  return {};
}

SerialError TBlockSerial::Config(int baud, int data_bits, char parity, int stop_bits_code, bool software_flow,
                                 bool hardware_flow) {
  if (!IsOpen()) return Record({SerialErrc::kNotOpen, 0});
  if (failed_) return Record({SerialErrc::kPortFailed, 0});
  return Record(platform::ApplyLineSettings(
      fd_.get(), {baud, data_bits, parity, stop_bits_code, software_flow, hardware_flow}));
}

SerialError TBlockSerial::SendString(std::string_view data) {
  if (trace_) trace_->Sent(data);
  if (!IsOpen()) return Record({SerialErrc::kNotOpen, 0});
  if (failed_) return Record({SerialErrc::kPortFailed, 0});
  const auto deadline = io::Clock::now() + kDeadlockTimeout;
  while (!data.empty()) {
    const ssize_t n = io::Write(fd_.get(), data.data(), data.size());
    if (n > 0) {
      data.remove_prefix(static_cast<std::size_t>(n));
      continue;
    }
    if (n < 0 && errno != EAGAIN) return MarkFailed({SerialErrc::kIoError, errno});
    switch (io::WaitFor(fd_.get(), POLLOUT, deadline)) {
      case io::Wait::kReady: break;
      case io::Wait::kTimeout:
        platform::DiscardOutput(fd_.get());
        return Record({SerialErrc::kTimeout, ETIMEDOUT});
      case io::Wait::kHangUp: return MarkFailed({SerialErrc::kHangUp, EIO});
      case io::Wait::kError: return MarkFailed({SerialErrc::kIoError, errno});
    }
  }
  return {};
}

bool TBlockSerial::ReadAvailable(std::string& piece, bool& line_error, bool reported_readable) {
  const auto before = platform::ReadLineErrorCounts(fd_.get());
  char buf[4096];
  for (;;) {
    const ssize_t n = io::Read(fd_.get(), buf, sizeof buf);
    if (n > 0) {
      piece.append(buf, static_cast<std::size_t>(n));
      // A short read drained the port; a device faster than us must not keep us here.
      if (static_cast<std::size_t>(n) < sizeof buf || piece.size() >= kLineBufferLimit) break;
      continue;
    }
    if (n < 0 && errno == EAGAIN) break;
    // 0 bytes is the end of input only where poll() said there was some; a
    // terminal set to VMIN 0 also reads 0 when it is merely empty.
    if (n == 0 && !(reported_readable && piece.empty())) break;
    MarkFailed(n == 0 ? SerialError{SerialErrc::kHangUp, 0} : SerialError{SerialErrc::kIoError, errno});
    return false;
  }
  const auto after = platform::ReadLineErrorCounts(fd_.get());
  line_error = before.available && after.available && !(before == after);
  return true;
}

std::string TBlockSerial::RecvString(std::chrono::milliseconds timeout) {
  const std::string line = Receive(timeout);
  if (trace_) trace_->Received(line);
  return line;
}

std::string TBlockSerial::Receive(std::chrono::milliseconds timeout) {
  if (!IsOpen()) {
    Record({SerialErrc::kNotOpen, 0});
    return {};
  }
  if (failed_) {
    Record({SerialErrc::kPortFailed, 0});
    return {};
  }
  // Whatever is collected and not returned stays in line_buffer_ for the next call.
  const auto call_deadline = io::Clock::now() + kReceiveCallLimit;
  for (;;) {
    if (auto line = line_buffer_.TakeLine()) return *std::move(line);
    const auto now = io::Clock::now();
    if (now >= call_deadline) {
      Record({SerialErrc::kLineTooLong, 0});
      return {};
    }
    std::string piece;
    bool line_error = false;
    SerialError failure;
    if (!ReadAvailable(piece, line_error, false)) {
      failure = last_error_;
    } else if (piece.empty()) {
      const auto deadline = std::min(now + timeout, call_deadline);
      switch (io::WaitFor(fd_.get(), POLLIN, deadline)) {
        case io::Wait::kReady:
          if (!ReadAvailable(piece, line_error, true)) failure = last_error_;
          break;
        case io::Wait::kTimeout:
          failure = {deadline == call_deadline ? SerialErrc::kLineTooLong : SerialErrc::kTimeout, 0};
          break;
        case io::Wait::kHangUp: failure = MarkFailed({SerialErrc::kHangUp, EIO}); break;
        case io::Wait::kError: failure = MarkFailed({SerialErrc::kIoError, errno}); break;
      }
    }
    line_buffer_.Append(piece);  // a piece read with a line error is still collected
    if (failure.ok() && line_error) failure = {SerialErrc::kLineError, 0};
    if (!failure.ok()) {
      Record(failure);
      return {};
    }
  }
}

void TBlockSerial::Close() {
  if (!IsOpen()) return;
  platform::DiscardBoth(fd_.get());
  line_buffer_.Clear();
  platform::SetModemLines(fd_.get(), false);
  fd_.reset();
  path_.clear();
  failed_ = false;
}

}  // namespace pelikor
