// The file calls on Windows: CreateFile/ReadFile, and a replacement written to
// a new file beside the target, flushed, and moved over it (MoveFileEx).
// Names are UTF-8 and go to the system's wide calls, so any name works.

#define WIN32_LEAN_AND_MEAN
#define NOMINMAX
#include <windows.h>
// windows.h names its own ReplaceFile (ReplaceFileW) by a macro.
#undef ReplaceFile

#include <algorithm>
#include <cerrno>
#include <climits>
#include <filesystem>
#include <optional>
#include <random>

#include "core/files.h"

namespace pelikor {

namespace {

constexpr int kCreateTries = 100;

// The errno value for a system error, so that the texts (wording/errno_text.h)
// are the same as on POSIX.
int ErrnoFor(DWORD e) {
  switch (e) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
    case ERROR_INVALID_DRIVE:
    case ERROR_BAD_NETPATH:
    case ERROR_BAD_NET_NAME: return ENOENT;
    case ERROR_ACCESS_DENIED: return EACCES;
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION: return EBUSY;
    case ERROR_WRITE_PROTECT: return EROFS;
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL: return ENOSPC;
    case ERROR_FILE_EXISTS:
    case ERROR_ALREADY_EXISTS: return EEXIST;
    case ERROR_FILENAME_EXCED_RANGE: return ENAMETOOLONG;
    case ERROR_DIRECTORY: return ENOTDIR;
    case ERROR_INVALID_NAME:
    case ERROR_BAD_PATHNAME:
    case ERROR_INVALID_PARAMETER: return EINVAL;
    case ERROR_TOO_MANY_OPEN_FILES: return EMFILE;
    case ERROR_NOT_ENOUGH_MEMORY:
    case ERROR_OUTOFMEMORY: return ENOMEM;
    case ERROR_NOT_SAME_DEVICE: return EXDEV;
    default: return EIO;
  }
}

FileError Failed(FileErrc code, DWORD e = ::GetLastError()) { return FileError{code, ErrnoFor(e)}; }

class Handle {
 public:
  explicit Handle(HANDLE h = INVALID_HANDLE_VALUE) : h_(h) {}
  ~Handle() {
    if (valid()) ::CloseHandle(h_);
  }
  Handle(const Handle&) = delete;
  Handle& operator=(const Handle&) = delete;
  [[nodiscard]] HANDLE get() const { return h_; }
  [[nodiscard]] bool valid() const { return h_ != INVALID_HANDLE_VALUE; }
  void reset(HANDLE h) {
    if (valid()) ::CloseHandle(h_);
    h_ = h;
  }
  // Closes now and says whether the close itself succeeded.
  [[nodiscard]] bool Close() {
    const bool ok = ::CloseHandle(h_) != 0;
    h_ = INVALID_HANDLE_VALUE;
    return ok;
  }

 private:
  HANDLE h_;
};

std::optional<std::filesystem::path> PathOf(const std::string& utf8) {
  if (utf8.empty() || utf8.size() > INT_MAX) return std::nullopt;
  const int size = static_cast<int>(utf8.size());
  const int n = ::MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, utf8.data(), size, nullptr, 0);
  if (n <= 0) return std::nullopt;
  std::wstring w(static_cast<std::size_t>(n), L'\0');
  if (::MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, utf8.data(), size, w.data(), n) != n) return std::nullopt;
  return std::filesystem::path(w);
}

bool IsFolder(const std::filesystem::path& p) {
  const DWORD a = ::GetFileAttributesW(p.c_str());
  return a != INVALID_FILE_ATTRIBUTES && (a & FILE_ATTRIBUTE_DIRECTORY);
}

std::wstring RandomSuffix() {
  static constexpr wchar_t kAlphabet[] = L"abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
  std::random_device random;  // the system's cryptographic source (rand_s)
  std::wstring s;
  for (int i = 0; i < 12; ++i) s += kAlphabet[random() % (sizeof kAlphabet / sizeof kAlphabet[0] - 1)];
  return s;
}

// The folder the target goes into and the target's name in it.
struct Place {
  std::filesystem::path folder;
  std::filesystem::path target;
};

FileError FindPlace(const std::string& path, Place& place) {
  const auto p = PathOf(path);
  if (!p) return Failed(FileErrc::kCannotOpen, ERROR_INVALID_NAME);
  const std::wstring name = p->filename().wstring();
  if (name.empty() || name == L"." || name == L"..") return FileError{FileErrc::kIsADirectory, EISDIR};
  place.target = *p;
  place.folder = p->has_parent_path() ? p->parent_path() : std::filesystem::path(L".");
  if (!IsFolder(place.folder)) {
    const DWORD a = ::GetFileAttributesW(place.folder.c_str());
    return Failed(FileErrc::kCannotOpen, a == INVALID_FILE_ATTRIBUTES ? ::GetLastError() : ERROR_DIRECTORY);
  }
  if (IsFolder(place.target)) return FileError{FileErrc::kIsADirectory, EISDIR};
  return {};
}

// A new file beside the target, created exclusively: a name that is already
// taken, by anything, is never opened.
struct TempFile {
  Handle handle;
  std::filesystem::path path;
};

std::wstring TempStem(const Place& place) { return L"." + place.target.filename().wstring().substr(0, 200) + L"."; }

FileError CreateTemp(const Place& place, TempFile& out) {
  const std::wstring stem = TempStem(place);
  for (int i = 0; i < kCreateTries; ++i) {
    const std::filesystem::path p = place.folder / (stem + RandomSuffix() + L".tmp");
    const HANDLE h = ::CreateFileW(p.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h != INVALID_HANDLE_VALUE) {
      out.handle.reset(h);
      out.path = p;
      return {};
    }
    const DWORD e = ::GetLastError();
    if (e != ERROR_FILE_EXISTS && e != ERROR_ALREADY_EXISTS) return Failed(FileErrc::kCannotCreate, e);
  }
  return Failed(FileErrc::kCannotCreate, ERROR_FILE_EXISTS);
}

// A file's times may lag the clock a little; two seconds, in 100 ns ticks.
constexpr unsigned long long kClockSlack = 2ULL * 10'000'000ULL;

FILETIME Now() {
  FILETIME t{};
  ::GetSystemTimeAsFileTime(&t);
  ULARGE_INTEGER u{};
  u.LowPart = t.dwLowDateTime;
  u.HighPart = t.dwHighDateTime;
  u.QuadPart -= kClockSlack;
  t.dwLowDateTime = u.LowPart;
  t.dwHighDateTime = u.HighPart;
  return t;
}
// A temporary file from before this moment cannot be one this process, or
// one started with it, is writing.
const FILETIME kStarted = Now();

// Exactly the names CreateTemp gives for this target.
bool IsTempName(const std::wstring& name, const std::wstring& stem) {
  constexpr std::size_t kSuffix = 12;
  if (name.size() != stem.size() + kSuffix + 4 || name.compare(0, stem.size(), stem) != 0 ||
      name.compare(name.size() - 4, 4, L".tmp") != 0)
    return false;
  for (std::size_t i = stem.size(); i < stem.size() + kSuffix; ++i) {
    const wchar_t c = name[i];
    if (!((c >= L'a' && c <= L'z') || (c >= L'A' && c <= L'Z') || (c >= L'0' && c <= L'9'))) return false;
  }
  return true;
}

// Removes what a killed replacement of this target left (see files.h). A
// file still being written is open without sharing, so it cannot be deleted.
void RemoveStaleTemps(const Place& place) {
  const std::wstring stem = TempStem(place);
  WIN32_FIND_DATAW found{};
  const HANDLE find = ::FindFirstFileW((place.folder / (stem + L"*.tmp")).c_str(), &found);
  if (find == INVALID_HANDLE_VALUE) return;
  do {
    if ((found.dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT)) != 0 ||
        !IsTempName(found.cFileName, stem) || ::CompareFileTime(&found.ftLastWriteTime, &kStarted) >= 0)
      continue;
    (void)::DeleteFileW((place.folder / found.cFileName).c_str());
  } while (::FindNextFileW(find, &found));
  ::FindClose(find);
}

bool WriteAll(HANDLE h, std::string_view bytes) {
  while (!bytes.empty()) {
    const DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(bytes.size(), 1 << 20));
    DWORD n = 0;
    if (!::WriteFile(h, bytes.data(), chunk, &n, nullptr) || n == 0) return false;
    bytes.remove_prefix(n);
  }
  return true;
}

}  // namespace

Result<std::string, FileError> ReadWholeFile(const std::string& path, std::size_t limit) {
  const auto p = PathOf(path);
  if (!p) return Fail(Failed(FileErrc::kCannotOpen, ERROR_INVALID_NAME));
  if (IsFolder(*p)) return Fail(FileError{FileErrc::kIsADirectory, EISDIR});
  Handle h(::CreateFileW(p->c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                         FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!h.valid()) return Fail(Failed(FileErrc::kCannotOpen));
  if (::GetFileType(h.get()) != FILE_TYPE_DISK) return Fail(FileError{FileErrc::kNotRegular, 0});
  LARGE_INTEGER size{};
  if (::GetFileSizeEx(h.get(), &size) && static_cast<unsigned long long>(size.QuadPart) > limit)
    return Fail(FileError{FileErrc::kTooLarge, 0});
  std::string bytes;
  char buf[65536];
  for (;;) {
    DWORD n = 0;
    if (!::ReadFile(h.get(), buf, sizeof buf, &n, nullptr)) return Fail(Failed(FileErrc::kCannotRead));
    if (n == 0) break;
    bytes.append(buf, n);
    if (bytes.size() > limit) return Fail(FileError{FileErrc::kTooLarge, 0});
  }
  return bytes;
}

FileError ReplaceFile(const std::string& path, std::string_view bytes) {
  Place place;
  if (FileError e = FindPlace(path, place); !e.ok()) return e;
  TempFile temp;
  if (FileError e = CreateTemp(place, temp); !e.ok()) return e;
  const auto discard = [&](FileErrc code) {
    const DWORD saved = ::GetLastError();
    (void)::DeleteFileW(temp.path.c_str());
    return Failed(code, saved);
  };
  if (!WriteAll(temp.handle.get(), bytes) || !::FlushFileBuffers(temp.handle.get()) || !temp.handle.Close())
    return discard(FileErrc::kCannotWrite);
  // Like rename(): a link at the target is replaced itself, not written
  // through; the new file has the folder's inherited permissions. Write-through
  // returns only once the move is on the disk.
  if (!::MoveFileExW(temp.path.c_str(), place.target.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
    return discard(FileErrc::kCannotReplace);
  RemoveStaleTemps(place);
  return {};
}

FileError CheckReplaceable(const std::string& path) {
  Place place;
  if (FileError e = FindPlace(path, place); !e.ok()) return e;
  TempFile temp;
  if (FileError e = CreateTemp(place, temp); !e.ok()) return e;
  (void)temp.handle.Close();
  (void)::DeleteFileW(temp.path.c_str());
  return {};
}

std::vector<std::string> ListFiles(const std::string& folder, const NameMatch& match) {
  std::vector<std::string> names;
  const auto p = PathOf(folder);
  if (!p) return names;
  WIN32_FIND_DATAW found{};
  const HANDLE find = ::FindFirstFileW((*p / L"*").c_str(), &found);
  if (find == INVALID_HANDLE_VALUE) return names;
  do {
    if ((found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0) continue;
    const int n = ::WideCharToMultiByte(CP_UTF8, 0, found.cFileName, -1, nullptr, 0, nullptr, nullptr);
    if (n <= 1) continue;
    std::string name(static_cast<std::size_t>(n), '\0');
    if (::WideCharToMultiByte(CP_UTF8, 0, found.cFileName, -1, name.data(), n, nullptr, nullptr) != n) continue;
    name.pop_back();  // the terminating zero
    if (match(name)) names.push_back(std::move(name));
  } while (::FindNextFileW(find, &found));
  ::FindClose(find);
  std::sort(names.begin(), names.end());
  return names;
}

void PruneFiles(const std::string& folder, const NameMatch& match, int keep) {
  auto names = ListFiles(folder, match);
  const auto kept = std::min(names.size(), static_cast<std::size_t>(std::max(keep, 0)));
  names.resize(names.size() - kept);
  RemoveFiles(folder, names);
}

void RemoveFiles(const std::string& folder, const std::vector<std::string>& names) {
  const auto p = PathOf(folder);
  if (!p) return;
  for (const std::string& n : names) {
    const auto name = PathOf(n);
    if (name) (void)::DeleteFileW((*p / *name).c_str());
  }
}

}  // namespace pelikor
