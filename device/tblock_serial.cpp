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
  line_buffer_.clear();
  const auto path = DevicePathForPortName(name);
  if (!path) return Record({SerialErrc::kNoSuchPortName, ENOENT});
  UniqueFd fd;
  if (auto e = platform::OpenExclusive(*path, fd); !e.ok()) return Record(e);
  fd_ = std::move(fd);
  path_ = *path;
  failed_ = false;
  platform::SetModemLines(fd_.get(), true);
  platform::DiscardBoth(fd_.get());
  line_buffer_.clear();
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
      if (static_cast<std::size_t>(n) < sizeof buf) break;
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

void TBlockSerial::KeepInLineBuffer(std::string text) {
  if (text.size() > kLineBufferLimit) text.erase(0, text.size() - kLineBufferLimit);
  line_buffer_ = std::move(text);
}

std::string TBlockSerial::RecvString(std::chrono::milliseconds timeout) {
  if (!IsOpen()) {
    Record({SerialErrc::kNotOpen, 0});
    return {};
  }
  if (failed_) {
    Record({SerialErrc::kPortFailed, 0});
    return {};
  }
  const auto call_deadline = io::Clock::now() + kReceiveCallLimit;
  std::string collected = std::move(line_buffer_);
  line_buffer_.clear();
  std::size_t searched = 0;  // where the search for CR LF resumes
  bool first = true;
  SerialError failure;
  for (;;) {
    if (!first || collected.empty()) {
      std::string piece;
      bool line_error = false;
      if (!ReadAvailable(piece, line_error, false)) {
        failure = last_error_;
      } else if (piece.empty()) {
        const auto now = io::Clock::now();
        if (now >= call_deadline) {
          failure = {SerialErrc::kLineTooLong, 0};
        } else {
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
      }
      collected += piece;
      if (failure.ok() && line_error) failure = {SerialErrc::kLineError, 0};
      if (!failure.ok()) break;
      // A stream without line ends must not grow without bound.
      if (collected.size() > kLineBufferLimit) {
        const std::size_t drop = collected.size() - kLineBufferLimit;
        collected.erase(0, drop);
        searched = searched > drop ? searched - drop : 0;
      }
    }
    first = false;
    if (const auto end = collected.find("\r\n", searched); end != std::string::npos) {
      KeepInLineBuffer(collected.substr(end + 2));
      collected.resize(end);
      return collected;
    }
    // A CR at the very end may yet be followed by its LF.
    searched = collected.empty() ? 0 : collected.size() - 1;
    if (io::Clock::now() >= call_deadline) {
      failure = {SerialErrc::kLineTooLong, 0};
      break;
    }
  }
  Record(failure);
  KeepInLineBuffer(std::move(collected));
  return {};
}

void TBlockSerial::Close() {
  if (!IsOpen()) return;
  platform::DiscardBoth(fd_.get());
  line_buffer_.clear();
  platform::SetModemLines(fd_.get(), false);
  fd_.reset();
  path_.clear();
  failed_ = false;
}

}  // namespace pelikor
