/*
 * Keeps what slots held before they were overwritten, in one file per run named by time and port.
 * UndoRecorder settles on a path when constructed, and Record then saves the whole list of entries
 * to it, not just the new one. Finding and pruning files go by IsUndoFileName, so it must accept
 * whatever UndoFileName builds. The newest file is the last in the list of names, which makes the
 * sort order of the names part of the design.
 */
#include "backup/undo_file.h"

#include <algorithm>
#include <cstdlib>
#include <cctype>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <system_error>

#include "backup/backup_file.h"
#include "core/files.h"

namespace pelikor::backup {

namespace fs = std::filesystem;

namespace {

std::string Env(const char* name) {
  // getenv gives null for an unset variable, which a std::string must not be built from; unset and
  // empty come out alike.
  const char* v = std::getenv(name);
  return v ? std::string(v) : std::string();
}

std::string Joined(const std::string& folder, const std::string& name) { return (fs::path(folder) / name).string(); }

}  // namespace

std::string UndoFolder() {
#ifdef _WIN32
  const std::string local = Env("LOCALAPPDATA");
  return local.empty() ? std::string() : Joined(local, "pelikor");
#else
  const std::string state = Env("XDG_STATE_HOME");
  // A relative value is ignored, as the base directory rules say.
  if (!state.empty() && fs::path(state).is_absolute()) return Joined(state, "pelikor");
  const std::string home = Env("HOME");
  return home.empty() ? std::string() : (fs::path(home) / ".local" / "state" / "pelikor").string();
#endif
}

std::string UndoFileName(std::chrono::system_clock::time_point when, std::string_view port, int taken) {
  const std::time_t t = std::chrono::system_clock::to_time_t(when);
  std::tm local{};
#ifdef _WIN32
  localtime_s(&local, &t);
#else
  localtime_r(&t, &local);
#endif
  char stamp[32];
  // Fixed widths with the largest unit first make names sort by their stamp. Hyphens part the time
  // because Windows allows no colon in a file name.
  std::strftime(stamp, sizeof stamp, "%Y-%m-%dT%H-%M-%S", &local);
  std::string name = std::string("zpet-") + stamp;
  if (taken > 0) {
    char more[8];
    // A dot sorts after a hyphen, so "...-05.01-COM3" follows "...-05-COM3".
    std::snprintf(more, sizeof more, ".%02d", taken % 100);
    name += more;
  }
  // A device path or COM3 alike: its last part is what tells ports apart.
  const auto cut = port.find_last_of("/\\");
  // "/dev/ttyUSB0" gives "ttyUSB0"; a name without a slash is taken whole.
  std::string part(cut == std::string_view::npos ? port : port.substr(cut + 1));
  for (char& c : part) {
    const auto u = static_cast<unsigned char>(c);
    // isalnum follows the locale and may accept bytes above 127; the second test rules them out.
    if (!(std::isalnum(u) && u < 128) && c != '_' && c != '.' && c != '-') c = '_';
  }
  // A port ending in a slash leaves nothing here, and IsUndoFileName demands at least one
  // character.
  if (part.empty() || part.find_first_not_of('.') == std::string::npos) part = "port";
  return name + "-" + part + ".json";
}

bool IsUndoFileName(std::string_view name) {
  // zpet-YYYY-MM-DDTHH-MM-SS[.NN]-PORT.json; D is a digit in the shape.
  constexpr std::string_view kStamp = "zpet-DDDD-DD-DDTDD-DD-DD";
  const auto digit = [](char c) { return c >= '0' && c <= '9'; };
  if (name.size() < kStamp.size()) return false;
  for (std::size_t i = 0; i < kStamp.size(); ++i)
    if (kStamp[i] == 'D' ? !digit(name[i]) : name[i] != kStamp[i]) return false;
  name.remove_prefix(kStamp.size());
  if (name.size() >= 3 && name[0] == '.' && digit(name[1]) && digit(name[2])) name.remove_prefix(3);
  constexpr std::string_view kEnd = ".json";
  // The shortest rest is a hyphen, one port character and ".json". The length is tested first, so
  // the indexing and substr below stay in range.
  if (name.size() < 2 + kEnd.size() || name[0] != '-' || name.substr(name.size() - kEnd.size()) != kEnd) return false;
  const std::string_view port = name.substr(1, name.size() - 1 - kEnd.size());
  const auto allowed = [&](char c) {
    return digit(c) || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_' || c == '.' || c == '-';
  };
  for (const char c : port)
    if (!allowed(c)) return false;
  return true;
}

std::optional<std::string> NewestUndoFile(const std::string& folder) {
  const auto names = ListFiles(folder, IsUndoFileName);
  if (names.empty()) return std::nullopt;
  return Joined(folder, names.back());
}

void PruneUndoFiles(const std::string& folder, int keep) { PruneFiles(folder, IsUndoFileName, keep); }

UndoRecorder::UndoRecorder(const std::string& folder, std::string_view port, std::string greeting)
    : folder_(folder), greeting_(std::move(greeting)) {
  // Read once, so that all tries share one stamp and differ in their number alone.
  const auto now = std::chrono::system_clock::now();
  std::error_code ec;
  for (int taken = 0; taken < 100; ++taken) {
    path_ = Joined(folder_, UndoFileName(now, port, taken));
    if (!fs::exists(path_, ec)) break;
  }
}

std::optional<BackupError> UndoRecorder::Record(int position, const SlotImage& before) {
  // Entries are stored only after a successful save, so a failed first call leaves the next one to
  // make the folder and prune again.
  const bool first = entries_.empty();
  if (first) {
    std::error_code ec;
    fs::create_directories(folder_, ec);
    if (ec) {
      BackupError e = MakeBackupError(BackupErrc::kCannotWrite);
      e.sys_errno = ec.value();
      return e;
    }
  }
  const bool known = std::any_of(entries_.begin(), entries_.end(),
                                 [&](const BackupEntry& e) { return e.position == position; });
  // Worked on as a copy: if saving fails, entries_ still matches what was last saved.
  std::vector<BackupEntry> next = entries_;
  if (!known) next.push_back({position, before});
  const auto saved = SaveBackupFile(path_, next, greeting_);
  if (!saved) return saved.error();
  entries_ = std::move(next);
  // After the new file is in place, so that it is among those kept.
  if (first) PruneUndoFiles(folder_, kUndoFilesKept);
  return std::nullopt;
}

}  // namespace pelikor::backup
