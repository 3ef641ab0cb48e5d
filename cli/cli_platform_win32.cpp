// The companion's system calls on Windows.

#define WIN32_LEAN_AND_MEAN
#define NOMINMAX
#include <windows.h>
#include <shellapi.h>
#include <io.h>

#include <atomic>
#include <climits>
#include <memory>

#include "cli/cli_platform.h"

namespace pelikor::cli::os {

namespace {

std::atomic<bool> g_stop_requested{false};

// Runs on a thread of its own, which the system starts for the event.
BOOL WINAPI OnConsoleEvent(DWORD event) {
  if (event != CTRL_C_EVENT && event != CTRL_BREAK_EVENT) return FALSE;
  g_stop_requested = true;
  return TRUE;
}

std::string Utf8(std::wstring_view w) {
  if (w.empty() || w.size() > INT_MAX) return {};
  const int size = static_cast<int>(w.size());
  const int n = ::WideCharToMultiByte(CP_UTF8, 0, w.data(), size, nullptr, 0, nullptr, nullptr);
  if (n <= 0) return {};
  std::string out(static_cast<std::size_t>(n), '\0');
  (void)::WideCharToMultiByte(CP_UTF8, 0, w.data(), size, out.data(), n, nullptr, nullptr);
  return out;
}

std::wstring Wide(std::string_view s) {
  if (s.empty() || s.size() > INT_MAX) return {};
  const int size = static_cast<int>(s.size());
  const int n = ::MultiByteToWideChar(CP_UTF8, 0, s.data(), size, nullptr, 0);
  if (n <= 0) return {};
  std::wstring out(static_cast<std::size_t>(n), L'\0');
  (void)::MultiByteToWideChar(CP_UTF8, 0, s.data(), size, out.data(), n);
  return out;
}

// The system's text for an error code, without its line end.
std::string Reason(DWORD code) {
  wchar_t* text = nullptr;
  const DWORD n = ::FormatMessageW(
      FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, code, 0,
      reinterpret_cast<wchar_t*>(&text), 0, nullptr);
  std::string out = n > 0 ? Utf8(std::wstring_view(text, n)) : "Windows error " + std::to_string(code);
  if (text) ::LocalFree(text);
  while (!out.empty() && (out.back() == '\n' || out.back() == '\r' || out.back() == ' ')) out.pop_back();
  return out;
}

struct HandleCloser {
  void operator()(HANDLE h) const { ::CloseHandle(h); }
};
using UniqueHandle = std::unique_ptr<void, HandleCloser>;

}  // namespace

void PrepareConsole() {
  (void)::SetConsoleOutputCP(CP_UTF8);
  // The progress line clears its rest with an escape sequence.
  const HANDLE err = ::GetStdHandle(STD_ERROR_HANDLE);
  DWORD mode = 0;
  if (err != INVALID_HANDLE_VALUE && ::GetConsoleMode(err, &mode))
    (void)::SetConsoleMode(err, mode | ENABLE_VIRTUAL_TERMINAL_PROCESSING);
}

std::vector<std::string> Utf8Arguments(int argc, char** argv) {
  int n = 0;
  wchar_t** wide = ::CommandLineToArgvW(::GetCommandLineW(), &n);
  if (!wide) return {argv, argv + argc};
  std::vector<std::string> out;
  for (int i = 0; i < n; ++i) out.push_back(Utf8(wide[i]));
  ::LocalFree(wide);
  return out;
}

void CatchStopRequest() { (void)::SetConsoleCtrlHandler(OnConsoleEvent, TRUE); }

bool StopRequested() { return g_stop_requested; }

bool IsTerminal(std::FILE* stream) {
  // The NUL device is a character device too; only a console has a console mode.
  DWORD mode = 0;
  const auto h = reinterpret_cast<HANDLE>(::_get_osfhandle(::_fileno(stream)));
  return h != INVALID_HANDLE_VALUE && ::GetConsoleMode(h, &mode) != 0;
}

std::string ReplaceFileContents(const std::string& path, std::string_view bytes) {
  const std::wstring target = Wide(path);
  const std::wstring tmp = Wide(path + ".tmp-" + std::to_string(::GetCurrentProcessId()));
  if (target.empty() || bytes.size() > MAXDWORD) return Reason(ERROR_INVALID_PARAMETER);
  {
    // CREATE_NEW: never through a name that already exists, a planted link included.
    UniqueHandle f(::CreateFileW(tmp.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (f.get() == INVALID_HANDLE_VALUE) {
      (void)f.release();
      return Reason(::GetLastError());
    }
    DWORD written = 0;
    const bool ok = ::WriteFile(f.get(), bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr) &&
                    written == bytes.size() && ::FlushFileBuffers(f.get());
    if (!ok) {
      const DWORD e = ::GetLastError();
      f.reset();
      (void)::DeleteFileW(tmp.c_str());
      return Reason(e);
    }
  }
  // Replaces a link at path itself, never what it points to.
  if (!::MoveFileExW(tmp.c_str(), target.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
    const DWORD e = ::GetLastError();
    (void)::DeleteFileW(tmp.c_str());
    return Reason(e);
  }
  return {};
}

}  // namespace pelikor::cli::os
