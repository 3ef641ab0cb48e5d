// The file calls on POSIX: open/read, and the create-sync-rename of a
// replacement relative to one open folder, so the folder cannot be swapped
// between the steps.

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <fstream>
#include <optional>
#include <utility>

#include "core/files.h"

namespace pelikor {

namespace {

constexpr std::size_t kNameMax = 255;
constexpr int kCreateTries = 100;
constexpr std::size_t kSuffixLength = 12;
constexpr std::string_view kTempEnding = ".tmp";

// A file's times come from a coarser clock, a few milliseconds behind.
constexpr time_t kClockSlack = 2;

timespec Now() {
  timespec t{};
  (void)::clock_gettime(CLOCK_REALTIME, &t);
  t.tv_sec -= kClockSlack;
  return t;
}
// A temporary file from before this moment cannot be one this process, or
// one started with it, is writing.
const timespec kStarted = Now();

class Fd {
 public:
  explicit Fd(int fd = -1) : fd_(fd) {}
  ~Fd() {
    if (fd_ >= 0) ::close(fd_);
  }
  Fd(const Fd&) = delete;
  Fd& operator=(const Fd&) = delete;
  void reset(int fd) {
    if (fd_ >= 0) ::close(fd_);
    fd_ = fd;
  }
  [[nodiscard]] int get() const { return fd_; }
  [[nodiscard]] bool valid() const { return fd_ >= 0; }
  // Closes now and says whether the close itself succeeded.
  [[nodiscard]] bool Close() { return ::close(std::exchange(fd_, -1)) == 0; }

 private:
  int fd_;
};

FileError Failed(FileErrc code, int e = errno) { return FileError{code, e}; }

struct Target {
  std::string folder;  // "." when path names none
  std::string name;
};

std::optional<Target> Split(const std::string& path) {
  const auto slash = path.rfind('/');
  Target t;
  if (slash == std::string::npos) {
    t = {".", path};
  } else {
    t = {slash == 0 ? "/" : path.substr(0, slash), path.substr(slash + 1)};
  }
  if (t.name.empty() || t.name == "." || t.name == "..") return std::nullopt;
  return t;
}

// The permission bits a newly created file gets. Read from the kernel where
// it tells (Linux, in /proc); otherwise set and restored at once.
mode_t CreatedFileMode() {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line)) {
    unsigned mask = 0;
    if (std::sscanf(line.c_str(), "Umask: %o", &mask) == 1) return 0666 & ~static_cast<mode_t>(mask);
  }
  const mode_t mask = ::umask(022);
  ::umask(mask);
  return 0666 & ~mask;
}

std::string RandomSuffix() {
  static constexpr char kAlphabet[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
  unsigned char bytes[kSuffixLength] = {};
  // getentropy, not Linux's getrandom: the same kernel randomness on every
  // POSIX system. Should it fail, the name is still tried exclusively.
  if (::getentropy(bytes, sizeof bytes) != 0) std::fill(std::begin(bytes), std::end(bytes), 0);
  std::string s;
  for (unsigned char b : bytes) s += kAlphabet[b % (sizeof kAlphabet - 1)];
  return s;
}

// A new file in folder, created exclusively with mode 0600: a name that is
// already taken, by anything, is never opened.
struct TempFile {
  Fd fd;
  std::string name;
};

// Hidden, and short enough for any name the target may have.
std::string TempStem(const std::string& target_name) { return "." + target_name.substr(0, kNameMax - 32) + "."; }

FileError CreateTemp(int folder, const std::string& target_name, TempFile& out) {
  const std::string stem = TempStem(target_name);
  for (int i = 0; i < kCreateTries; ++i) {
    std::string name = stem + RandomSuffix() + std::string(kTempEnding);
    const int fd = ::openat(folder, name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd >= 0) {
      // Held while it exists, so that no other replacement takes it for stale.
      (void)::flock(fd, LOCK_EX);
      out.fd.reset(fd);
      out.name = std::move(name);
      return {};
    }
    if (errno != EEXIST) return Failed(FileErrc::kCannotCreate);
  }
  return Failed(FileErrc::kCannotCreate, EEXIST);
}

bool WriteAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t n = ::write(fd, bytes.data(), bytes.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
  return true;
}

// Exactly the names CreateTemp gives for this target.
bool IsTempName(std::string_view name, const std::string& stem) {
  if (name.size() != stem.size() + kSuffixLength + kTempEnding.size() || name.substr(0, stem.size()) != stem ||
      name.substr(name.size() - kTempEnding.size()) != kTempEnding)
    return false;
  for (const char c : name.substr(stem.size(), kSuffixLength))
    if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'))) return false;
  return true;
}

bool Before(const timespec& a, const timespec& b) {
  return a.tv_sec < b.tv_sec || (a.tv_sec == b.tv_sec && a.tv_nsec < b.tv_nsec);
}

// Removes what a killed replacement of this target left; see files.h for
// what counts as left. Nothing here may fail the replacement.
void RemoveStaleTemps(int folder, const std::string& target_name) {
  const int listing = ::openat(folder, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (listing < 0) return;
  DIR* dir = ::fdopendir(listing);
  if (!dir) {
    ::close(listing);
    return;
  }
  const std::string stem = TempStem(target_name);
  while (const dirent* entry = ::readdir(dir)) {
    const char* name = entry->d_name;
    if (!IsTempName(name, stem)) continue;
    Fd fd(::openat(folder, name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    struct stat st {}, now {};
    if (!fd.valid() || ::fstat(fd.get(), &st) != 0 || !S_ISREG(st.st_mode) || st.st_uid != ::geteuid() ||
        st.st_nlink != 1 || !Before(st.st_mtim, kStarted) || ::flock(fd.get(), LOCK_EX | LOCK_NB) != 0)
      continue;
    // Still the file checked, not one put in its place since.
    if (::fstatat(folder, name, &now, AT_SYMLINK_NOFOLLOW) == 0 && now.st_dev == st.st_dev && now.st_ino == st.st_ino)
      (void)::unlinkat(folder, name, 0);
  }
  ::closedir(dir);
}

// The old file's owner and group for the temporary file, as far as the writer
// may give them; false only for a failure other than not being allowed.
bool KeepOwner(int fd, const struct stat& old) {
  struct stat st {};
  if (::fstat(fd, &st) != 0) return false;
  if (st.st_uid == old.st_uid && st.st_gid == old.st_gid) return true;
  if (::fchown(fd, old.st_uid, old.st_gid) == 0) return true;
  if (errno != EPERM && errno != EINVAL) return false;
  // Not root: the group still, where the writer belongs to it.
  if (st.st_gid != old.st_gid && ::fchown(fd, static_cast<uid_t>(-1), old.st_gid) != 0 && errno != EPERM &&
      errno != EINVAL)
    return false;
  return true;
}

// The folder, opened for the *at calls, and what stands at the target's name.
struct Place {
  Fd folder;
  Target target;
  bool exists = false;
  struct stat st {};
};

FileError OpenPlace(const std::string& path, Place& place) {
  const auto target = Split(path);
  if (!target) return Failed(FileErrc::kIsADirectory, EISDIR);
  place.target = *target;
  const int folder = ::open(place.target.folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (folder < 0) return Failed(FileErrc::kCannotOpen);
  place.folder.reset(folder);
  if (::fstatat(folder, place.target.name.c_str(), &place.st, AT_SYMLINK_NOFOLLOW) == 0) {
    place.exists = true;
    if (S_ISDIR(place.st.st_mode)) return Failed(FileErrc::kIsADirectory, EISDIR);
  } else if (errno != ENOENT) {
    return Failed(FileErrc::kCannotOpen);
  }
  return {};
}

}  // namespace

Result<std::string, FileError> ReadWholeFile(const std::string& path, std::size_t limit) {
  // Without waiting: a FIFO would block the opening until a writer came.
  Fd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK));
  if (!fd.valid()) return Fail(Failed(FileErrc::kCannotOpen));
  struct stat st {};
  if (::fstat(fd.get(), &st) != 0) return Fail(Failed(FileErrc::kCannotRead));
  if (S_ISDIR(st.st_mode)) return Fail(Failed(FileErrc::kIsADirectory, EISDIR));
  if (!S_ISREG(st.st_mode)) return Fail(FileError{FileErrc::kNotRegular, 0});
  if (static_cast<unsigned long long>(st.st_size) > limit)
    return Fail(FileError{FileErrc::kTooLarge, 0});
  std::string bytes;
  char buf[65536];
  for (;;) {
    const ssize_t n = ::read(fd.get(), buf, sizeof buf);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return Fail(Failed(FileErrc::kCannotRead));
    if (n == 0) break;
    bytes.append(buf, static_cast<std::size_t>(n));
    if (bytes.size() > limit) return Fail(FileError{FileErrc::kTooLarge, 0});
  }
  return bytes;
}

FileError ReplaceFile(const std::string& path, std::string_view bytes) {
  Place place;
  if (FileError e = OpenPlace(path, place); !e.ok()) return e;
  const int folder = place.folder.get();
  // A link at the target says nothing about the permissions wanted.
  const mode_t mode = place.exists && S_ISREG(place.st.st_mode) ? (place.st.st_mode & 07777) : CreatedFileMode();

  TempFile temp;
  if (FileError e = CreateTemp(folder, place.target.name, temp); !e.ok()) return e;
  const auto discard = [&](FileErrc code) {
    const int saved = errno;
    (void)::unlinkat(folder, temp.name.c_str(), 0);
    return FileError{code, saved};
  };
  // The owner before the permissions: a change of owner clears set-id bits.
  const bool owner_kept = !place.exists || !S_ISREG(place.st.st_mode) || KeepOwner(temp.fd.get(), place.st);
  if (!WriteAll(temp.fd.get(), bytes) || !owner_kept || ::fchmod(temp.fd.get(), mode) != 0 ||
      ::fsync(temp.fd.get()) != 0 || !temp.fd.Close())
    return discard(FileErrc::kCannotWrite);
  if (::renameat(folder, temp.name.c_str(), folder, place.target.name.c_str()) != 0)
    return discard(FileErrc::kCannotReplace);
  RemoveStaleTemps(folder, place.target.name);
  // The rename itself lasts only once the folder is synced; the new file is in
  // place already, so a failure here is not one of the replacement.
  (void)::fsync(folder);
  return {};
}

FileError CheckReplaceable(const std::string& path) {
  Place place;
  if (FileError e = OpenPlace(path, place); !e.ok()) return e;
  TempFile temp;
  if (FileError e = CreateTemp(place.folder.get(), place.target.name, temp); !e.ok()) return e;
  (void)::unlinkat(place.folder.get(), temp.name.c_str(), 0);
  return {};
}

std::vector<std::string> ListFiles(const std::string& folder, const NameMatch& match) {
  std::vector<std::string> names;
  DIR* dir = ::opendir(folder.c_str());
  if (!dir) return names;
  const int fd = ::dirfd(dir);
  while (const dirent* entry = ::readdir(dir)) {
    const std::string_view name = entry->d_name;
    struct stat st {};
    if (match(name) && ::fstatat(fd, entry->d_name, &st, 0) == 0 && S_ISREG(st.st_mode)) names.emplace_back(name);
  }
  ::closedir(dir);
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
  for (const std::string& name : names) (void)::unlink((folder + "/" + name).c_str());
}

}  // namespace pelikor
