// The serial platform on Windows (CreateFile on \\.\COMn, DCB, COMMTIMEOUTS,
// PurgeComm, EscapeCommFunction, ClearCommError).

#define WIN32_LEAN_AND_MEAN
#define NOMINMAX
#include <windows.h>
#include <mmsystem.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <optional>

#include "device/serial_platform.h"

namespace pelikor::platform {

namespace {

// Errors after which the port is gone: the device was unplugged or hung up.
bool IsDeviceGone(DWORD e) {
  switch (e) {
    case ERROR_BAD_COMMAND:           // a USB adapter pulled out
    case ERROR_GEN_FAILURE:
    case ERROR_NOT_READY:  // Wine, once a pseudo-terminal's other end is gone
    case ERROR_DEVICE_NOT_CONNECTED:
    case ERROR_DEVICE_REMOVED:
    case ERROR_OPERATION_ABORTED:
    case ERROR_BROKEN_PIPE:
    case ERROR_HANDLE_EOF:
    case ERROR_ACCESS_DENIED:  // what some adapters' drivers answer once unplugged
      return true;
    default: return false;
  }
}

// The same failures as the POSIX platform, with the errno values it reports,
// so that traces and logs read alike.
SerialError FromOpenError(DWORD e) {
  switch (e) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
    case ERROR_INVALID_NAME:
    case ERROR_BAD_PATHNAME: return {SerialErrc::kOpenFailed, ENOENT};
    // A serial driver answers a second open of its port with access denied:
    // on Windows that is another program holding it, as EBUSY is on POSIX.
    case ERROR_ACCESS_DENIED:
    case ERROR_SHARING_VIOLATION: return {SerialErrc::kPortBusy, EBUSY};
    case ERROR_PRIVILEGE_NOT_HELD: return {SerialErrc::kAccessDenied, EACCES};
    default: return {SerialErrc::kOpenFailed, EIO};
  }
}

SerialError FromIoError(DWORD e) {
  return IsDeviceGone(e) ? SerialError{SerialErrc::kHangUp, EIO} : SerialError{SerialErrc::kIoError, EIO};
}

std::optional<std::wstring> Wide(const std::string& utf8) {
  if (utf8.empty() || utf8.size() > INT_MAX) return std::nullopt;
  const int size = static_cast<int>(utf8.size());
  const int n = ::MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, utf8.data(), size, nullptr, 0);
  if (n <= 0) return std::nullopt;
  std::wstring out(static_cast<std::size_t>(n), L'\0');
  if (::MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, utf8.data(), size, out.data(), n) != n)
    return std::nullopt;
  return out;
}

// Whole milliseconds until t, rounded up, within what COMMTIMEOUTS can hold;
// at least 1, since 0 would mean "no limit" to a write.
DWORD MillisecondsUntil(Clock::time_point t) {
  const auto ms = std::chrono::ceil<std::chrono::milliseconds>(t - Clock::now()).count();
  return static_cast<DWORD>(std::clamp<long long>(ms, 1, MAXDWORD - 1));
}

// Read: return what is there at once.
COMMTIMEOUTS ReadAtOnce() { return {MAXDWORD, 0, 0, 0, 0}; }
// Read: wait up to ms for the first byte, then return once the line is quiet
// for a millisecond. The documented "return as soon as a byte came" setting
// (MAXDWORD, MAXDWORD, ms) is not honoured by Wine, which waits out all of ms.
COMMTIMEOUTS ReadFirstWithin(DWORD ms) { return {1, 0, ms, 0, 0}; }
// Write: the whole call within ms.
COMMTIMEOUTS WriteWithin(DWORD ms) { return {MAXDWORD, 0, 0, 0, ms}; }

bool SameTimeouts(const COMMTIMEOUTS& a, const COMMTIMEOUTS& b) {
  return a.ReadIntervalTimeout == b.ReadIntervalTimeout &&
         a.ReadTotalTimeoutMultiplier == b.ReadTotalTimeoutMultiplier &&
         a.ReadTotalTimeoutConstant == b.ReadTotalTimeoutConstant &&
         a.WriteTotalTimeoutMultiplier == b.WriteTotalTimeoutMultiplier &&
         a.WriteTotalTimeoutConstant == b.WriteTotalTimeoutConstant;
}

bool BaudSupported(int baud) {
  return baud == 9600 || baud == 19200 || baud == 38400 || baud == 57600 || baud == 115200;
}

}  // namespace

struct Port::State {
  HANDLE handle = INVALID_HANDLE_VALUE;
  DCB saved{};
  bool have_saved = false;
  COMMTIMEOUTS saved_timeouts{};
  bool have_saved_timeouts = false;
  COMMTIMEOUTS timeouts{};  // the ones last set, so an unchanged wait costs no call
  bool have_timeouts = false;
  // The system reports which errors happened since the last look, not how
  // many; counting each look that saw one gives the counts the caller compares.
  LineErrorCounts counts{true, 0, 0, 0, 0};

  bool UseTimeouts(const COMMTIMEOUTS& t) {
    if (have_timeouts && SameTimeouts(t, timeouts)) return true;
    COMMTIMEOUTS copy = t;
    have_timeouts = ::SetCommTimeouts(handle, &copy) != 0;
    timeouts = t;
    return have_timeouts;
  }

  // Adds the line errors the system saw since the last look to counts; the
  // system's error when it cannot say (ERROR_SUCCESS when it could).
  DWORD TakeCommErrors() {
    DWORD errors = 0;
    if (!::ClearCommError(handle, &errors, nullptr)) return ::GetLastError();
    if (errors & CE_FRAME) ++counts.frame;
    if (errors & CE_OVERRUN) ++counts.overrun;
    if (errors & CE_RXPARITY) ++counts.parity;
    if (errors & CE_RXOVER) ++counts.buf_overrun;
    return ERROR_SUCCESS;
  }

  void Release() {
    if (handle != INVALID_HANDLE_VALUE) ::CloseHandle(handle);
    handle = INVALID_HANDLE_VALUE;
  }
  ~State() { Release(); }
};

Port::Port() = default;
Port::~Port() { Close(); }
Port::Port(Port&&) noexcept = default;
Port& Port::operator=(Port&& other) noexcept {
  if (this != &other) {
    Close();
    state_ = std::move(other.state_);
  }
  return *this;
}

bool Port::valid() const { return state_ && state_->handle != INVALID_HANDLE_VALUE; }

Result<Port, SerialError> Port::Open(const std::string& path) {
  const auto wide = Wide(path);
  if (!wide) return Fail(SerialError{SerialErrc::kOpenFailed, ENOENT});
  auto s = std::make_unique<State>();
  // No sharing: while we hold the port, no other open of it succeeds. The
  // handle is synchronous; COMMTIMEOUTS bound every read and write by the
  // caller's deadline.
  s->handle = ::CreateFileW(wide->c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
  if (s->handle == INVALID_HANDLE_VALUE) return Fail(FromOpenError(::GetLastError()));
  // A typed path to a file, NUL or the console must never receive a byte:
  // only a device that takes serial settings is a port.
  DCB dcb{};
  dcb.DCBlength = sizeof dcb;
  if (::GetFileType(s->handle) != FILE_TYPE_CHAR || !::GetCommState(s->handle, &dcb))
    return Fail(SerialError{SerialErrc::kNotATerminal, ENOTTY});
  s->saved = dcb;
  s->have_saved = true;
  s->have_saved_timeouts = ::GetCommTimeouts(s->handle, &s->saved_timeouts) != 0;
  Port port;
  port.state_ = std::move(s);
  return port;
}

void Port::SetModemLines(bool on) {
  if (!valid()) return;
  (void)::EscapeCommFunction(state_->handle, on ? SETRTS : CLRRTS);
  (void)::EscapeCommFunction(state_->handle, on ? SETDTR : CLRDTR);
}

void Port::DiscardBoth() {
  if (valid()) (void)::PurgeComm(state_->handle, PURGE_RXABORT | PURGE_RXCLEAR | PURGE_TXABORT | PURGE_TXCLEAR);
}

void Port::DiscardOutput() {
  if (valid()) (void)::PurgeComm(state_->handle, PURGE_TXABORT | PURGE_TXCLEAR);
}

SerialError Port::ApplyLineSettings(const LineSettings& s) {
  if (!valid()) return {SerialErrc::kNotOpen, 0};
  if (!BaudSupported(s.baud) || s.data_bits < 5 || s.data_bits > 8 ||
      (s.parity != 'N' && s.parity != 'E' && s.parity != 'O') || (s.stop_bits_code != 0 && s.stop_bits_code != 2))
    return SerialError{SerialErrc::kBadSettings, EINVAL};

  DCB dcb{};
  dcb.DCBlength = sizeof dcb;
  if (!::GetCommState(state_->handle, &dcb)) return {SerialErrc::kIoError, EIO};
  dcb.BaudRate = static_cast<DWORD>(s.baud);
  dcb.ByteSize = static_cast<BYTE>(s.data_bits);
  dcb.Parity = s.parity == 'N' ? NOPARITY : s.parity == 'E' ? EVENPARITY : ODDPARITY;
  dcb.StopBits = s.stop_bits_code == 2 ? TWOSTOPBITS : ONESTOPBIT;
  dcb.fBinary = TRUE;
  dcb.fParity = s.parity != 'N';
  // Raw bytes both ways: no byte is replaced, dropped or taken as flow control
  // unless software flow is asked for; DSR and CD are ignored.
  dcb.fOutxCtsFlow = s.hardware_flow;
  dcb.fOutxDsrFlow = FALSE;
  dcb.fDsrSensitivity = FALSE;
  dcb.fDtrControl = DTR_CONTROL_ENABLE;
  dcb.fRtsControl = s.hardware_flow ? RTS_CONTROL_HANDSHAKE : RTS_CONTROL_ENABLE;
  dcb.fOutX = s.software_flow;
  dcb.fInX = s.software_flow;
  dcb.fTXContinueOnXoff = TRUE;
  dcb.fErrorChar = FALSE;
  dcb.fNull = FALSE;
  // A line error must not stop all reads and writes until it is cleared: it
  // is counted (ClearCommError) and reported for the one receive it spoilt.
  dcb.fAbortOnError = FALSE;
  if (!::SetCommState(state_->handle, &dcb)) return {SerialErrc::kIoError, EIO};
  if (!s.hardware_flow) SetModemLines(true);
  return {};
}

WriteOutcome Port::WriteAll(std::string_view bytes, Clock::time_point deadline) {
  WriteOutcome r;
  if (!valid()) {
    r.error = {SerialErrc::kNotOpen, 0};
    return r;
  }
  while (r.written < bytes.size()) {
    if (!state_->UseTimeouts(WriteWithin(MillisecondsUntil(deadline)))) {
      r.error = FromIoError(::GetLastError());
      return r;
    }
    const DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(bytes.size() - r.written, 1 << 20));
    DWORD n = 0;
    const BOOL ok = ::WriteFile(state_->handle, bytes.data() + r.written, chunk, &n, nullptr);
    const DWORD e = ok ? ERROR_SUCCESS : ::GetLastError();
    r.written += n;
    if (!ok && e != ERROR_TIMEOUT) {
      r.error = FromIoError(e);
      return r;
    }
    // A write cut short by its timeout: the port took no more in time.
    if (n < chunk && Clock::now() >= deadline) {
      DiscardOutput();
      r.error = {SerialErrc::kTimeout, ETIMEDOUT};
      return r;
    }
  }
  return r;
}

ReadOutcome Port::ReadAvailable(std::string& out, std::size_t max, Clock::time_point wait_until) {
  if (!valid()) return {ReadStatus::kError, {SerialErrc::kNotOpen, 0}};
  const std::size_t start = out.size();
  for (;;) {
    const std::size_t got = out.size() - start;
    if (got >= max) break;
    char buf[4096];
    const DWORD want = static_cast<DWORD>(std::min(sizeof buf, max - got));
    // Only the first read of a call waits; the rest take what is there.
    const bool wait = got == 0 && Clock::now() < wait_until;
    if (!state_->UseTimeouts(wait ? ReadFirstWithin(MillisecondsUntil(wait_until)) : ReadAtOnce()))
      return {ReadStatus::kError, FromIoError(::GetLastError())};
    DWORD n = 0;
    if (!::ReadFile(state_->handle, buf, want, &n, nullptr)) {
      const DWORD e = ::GetLastError();
      if (e != ERROR_TIMEOUT) {
        const SerialError error = FromIoError(e);
        return {error.code == SerialErrc::kHangUp ? ReadStatus::kHangUp : ReadStatus::kError, error};
      }
    }
    out.append(buf, n);
    // A full read may have left more behind; a short one drained the port,
    // and a device faster than us must not keep us here.
    if (n == want) continue;
    if (n > 0 || got > 0) break;
    if (Clock::now() >= wait_until) {
      // Some drivers (and Wine) end a read on an unplugged port as if it
      // timed out; only the port's status tells that it is gone.
      if (const DWORD e = state_->TakeCommErrors(); e != ERROR_SUCCESS && IsDeviceGone(e))
        return {ReadStatus::kHangUp, FromIoError(e)};
      return {ReadStatus::kTimeout, {}};
    }
    // The system's timer woke us before the deadline: wait the rest.
  }
  return {ReadStatus::kData, {}};
}

LineErrorCounts Port::ReadLineErrorCounts() const {
  if (!valid()) return {};
  if (state_->TakeCommErrors() != ERROR_SUCCESS) return {};
  return state_->counts;
}

void Port::Close() {
  if (!valid()) return;
  DiscardBoth();
  if (state_->have_saved) (void)::SetCommState(state_->handle, &state_->saved);
  if (state_->have_saved_timeouts) (void)::SetCommTimeouts(state_->handle, &state_->saved_timeouts);
  SetModemLines(false);
  state_->Release();
  state_.reset();
}

void SleepAtLeast(std::chrono::nanoseconds duration) {
  // Windows ticks every 15.6 ms unless asked for 1 ms; pacing waits are a few
  // ms each, so the coarse tick would make every transfer several times slower.
  static const bool fine_ticks = ::timeBeginPeriod(1) == TIMERR_NOERROR;
  (void)fine_ticks;
  const auto until = Clock::now() + duration;
  // Sleep may wake a little early; the loop makes it "at least".
  for (auto now = Clock::now(); now < until; now = Clock::now())
    ::Sleep(static_cast<DWORD>(std::chrono::ceil<std::chrono::milliseconds>(until - now).count()));
}

}  // namespace pelikor::platform
