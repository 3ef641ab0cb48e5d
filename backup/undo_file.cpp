/*
 * Names, lists, chooses, prunes and writes the undo files of one folder. A file's name carries the
 * local time and the last part of the port; its contents carry the full port and a UTC time, which
 * InfoOf prefers when the file decodes. ListUndoFiles sorts oldest first, and the functions that
 * choose and prune depend on that order. UndoRecorder fixes path and stamp when it is built, and
 * each Record rewrites the whole file with the slots gathered so far.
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
#include "core/cp1250.h"
#include "core/files.h"
#include "device/port_name.h"

namespace pelikor::backup {

namespace fs = std::filesystem;
using Clock = std::chrono::system_clock;

namespace {

// zpet-YYYY-MM-DDTHH-MM-SS; D is a digit in the shape.
constexpr std::string_view kStamp = "zpet-DDDD-DD-DDTDD-DD-DD";
constexpr std::string_view kEnd = ".json";

bool Digit(char c) { return c >= '0' && c <= '9'; }

// An unset variable and an empty one look the same to the callers, which treat both as not given.
std::string Env(const char* name) {
  const char* v = std::getenv(name);
  return v ? std::string(v) : std::string();
}

std::string Joined(const std::string& folder, const std::string& name) { return (fs::path(folder) / name).string(); }

// A device path or COM3 alike: its last part is what tells ports apart.
std::string PortPart(std::string_view port) {
  // "/dev/ttyUSB0" gives "ttyUSB0"; "COM3" has no separator and stays whole.
  const auto cut = port.find_last_of("/\\");
  std::string part(cut == std::string_view::npos ? port : port.substr(cut + 1));
  for (char& c : part) {
    // isalnum is undefined for negative values, hence the unsigned byte; the limit of 128 keeps
    // out letters a locale might add. What remains is exactly the set IsUndoFileName allows.
    const auto u = static_cast<unsigned char>(c);
    if (!(std::isalnum(u) && u < 128) && c != '_' && c != '.' && c != '-') c = '_';
  }
  // "/dev/" leaves nothing and ".." only dots; both become "port", since a name needs at least one
  // character here.
  if (part.empty() || part.find_first_not_of('.') == std::string::npos) part = "port";
  return part;
}

// The port part of a name IsUndoFileName takes.
std::string_view NamePortPart(std::string_view name) {
  // For "zpet-2026-12-29T21-00-14.01-ttyUSB0.json" the stamp goes first, then ".01", then the dash
  // and ".json", leaving "ttyUSB0".
  name.remove_prefix(kStamp.size());
  if (name.size() >= 3 && name[0] == '.' && Digit(name[1]) && Digit(name[2])) name.remove_prefix(3);
  return name.substr(1, name.size() - 1 - kEnd.size());
}

// Takes digits only, which the callers' shape checks ensure; with four at most, it cannot
// overflow.
int Number(std::string_view s) {
  int n = 0;
  for (const char c : s) n = n * 10 + (c - '0');
  return n;
}

// The local time the name was given, as the clock then said it; in the
// hour a clock goes back twice, mktime picks one of the two.
Clock::time_point NameTime(std::string_view name) {
  std::tm local{};
  // The offsets follow kStamp. Only the shape was checked, so mktime carries values out of range
  // over: month 13 of 2026 becomes January 2027.
  local.tm_year = Number(name.substr(5, 4)) - 1900;
  local.tm_mon = Number(name.substr(10, 2)) - 1;
  local.tm_mday = Number(name.substr(13, 2));
  local.tm_hour = Number(name.substr(16, 2));
  local.tm_min = Number(name.substr(19, 2));
  local.tm_sec = Number(name.substr(22, 2));
  // Negative lets mktime work out whether daylight saving applied.
  local.tm_isdst = -1;
  const std::time_t t = std::mktime(&local);
  // A time that cannot be converted becomes the epoch, which sorts before files of later date.
  return t == static_cast<std::time_t>(-1) ? Clock::time_point{} : Clock::from_time_t(t);
}

// Follows symbolic links, so that two names for one device compare equal. If that fails, the path
// is used as it stands.
std::optional<std::string> Resolved(std::string_view port) {
  const auto path = DevicePathForPortName(port);
  if (!path) return std::nullopt;
  std::error_code ec;
  const auto canonical = fs::weakly_canonical(fs::path(*path), ec);
  return ec ? *path : canonical.string();
}

UndoFileInfo InfoOf(const std::string& folder, const std::string& name) {
  UndoFileInfo info;
  info.name = name;
  // Set first as the fallback: a file that cannot be read or decoded is still listed, with
  // readable false and the time from its name. One refused entry is enough for that, as DecodeJson
  // is all or nothing.
  info.when = NameTime(name);
  const auto bytes = ReadBackupFile(Joined(folder, name));
  if (!bytes) return info;
  const auto decoded = DecodeJson(*bytes);
  if (!decoded) return info;
  info.readable = true;
  info.port = decoded->stamp.port;
  info.device = decoded->device;
  if (const auto when = ParseUtc(decoded->stamp.written)) {
    info.when = *when;
    info.when_recorded = true;
  }
  return info;
}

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

std::string UndoFileName(Clock::time_point when, std::string_view port, int taken) {
  const std::time_t t = Clock::to_time_t(when);
  std::tm local{};
#ifdef _WIN32
  localtime_s(&local, &t);
#else
  localtime_r(&t, &local);
#endif
  char stamp[32];
  // Hyphens in the time as well, because Windows allows no colon in a file name.
  std::strftime(stamp, sizeof stamp, "%Y-%m-%dT%H-%M-%S", &local);
  std::string name = std::string("zpet-") + stamp;
  if (taken > 0) {
    char more[8];
    // Always two digits, the only form IsUndoFileName accepts: taken 1 gives ".01", and 0 adds
    // nothing.
    std::snprintf(more, sizeof more, ".%02d", taken % 100);
    name += more;
  }
  return name + "-" + PortPart(port) + std::string(kEnd);
}

bool IsUndoFileName(std::string_view name) {
  if (name.size() < kStamp.size()) return false;
  for (std::size_t i = 0; i < kStamp.size(); ++i)
    if (kStamp[i] == 'D' ? !Digit(name[i]) : name[i] != kStamp[i]) return false;
  name.remove_prefix(kStamp.size());
  if (name.size() >= 3 && name[0] == '.' && Digit(name[1]) && Digit(name[2])) name.remove_prefix(3);
  // The shortest rest is a dash, one port character and ".json", seven in all. The length is
  // tested first because the indexing and substr after it rely on it.
  if (name.size() < 2 + kEnd.size() || name[0] != '-' || name.substr(name.size() - kEnd.size()) != kEnd) return false;
  const std::string_view port = name.substr(1, name.size() - 1 - kEnd.size());
  const auto allowed = [&](char c) {
    return Digit(c) || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_' || c == '.' || c == '-';
  };
  return std::all_of(port.begin(), port.end(), allowed);
}

std::string FormatUtc(Clock::time_point when) {
  // Floor rather than truncation keeps the time of day from going negative before 1970: one
  // millisecond before the epoch is 1969-12-31T23:59:59.999Z.
  const auto ms = std::chrono::floor<std::chrono::milliseconds>(when);
  const auto day = std::chrono::floor<std::chrono::days>(ms);
  const std::chrono::year_month_day date{day};
  const std::chrono::hh_mm_ss time{ms - day};
  char text[32];
  std::snprintf(text, sizeof text, "%04d-%02u-%02uT%02d:%02d:%02d.%03dZ", static_cast<int>(date.year()),
                static_cast<unsigned>(date.month()), static_cast<unsigned>(date.day()),
                static_cast<int>(time.hours().count()), static_cast<int>(time.minutes().count()),
                static_cast<int>(time.seconds().count()), static_cast<int>(time.subseconds().count()));
  return text;
}

std::optional<Clock::time_point> ParseUtc(std::string_view text) {
  // YYYY-MM-DDTHH:MM:SS.mmmZ
  constexpr std::string_view kShape = "DDDD-DD-DDTDD:DD:DD.DDDZ";
  if (text.size() != kShape.size()) return std::nullopt;
  // Every D must be a digit before Number is called, since Number does not check.
  for (std::size_t i = 0; i < kShape.size(); ++i)
    if (kShape[i] == 'D' ? !Digit(text[i]) : text[i] != kShape[i]) return std::nullopt;
  const std::chrono::year_month_day date{std::chrono::year(Number(text.substr(0, 4))),
                                         std::chrono::month(static_cast<unsigned>(Number(text.substr(5, 2)))),
                                         std::chrono::day(static_cast<unsigned>(Number(text.substr(8, 2))))};
  const int h = Number(text.substr(11, 2)), m = Number(text.substr(14, 2)), s = Number(text.substr(17, 2));
  // ok() catches days the month lacks, such as 2026-02-30; a leap second (60) is refused.
  if (!date.ok() || h > 23 || m > 59 || s > 59) return std::nullopt;
  return std::chrono::time_point_cast<Clock::duration>(
      std::chrono::sys_days(date) + std::chrono::hours(h) + std::chrono::minutes(m) + std::chrono::seconds(s) +
      std::chrono::milliseconds(Number(text.substr(20, 3))));
}

// A file without a device fits any greeting. The greeting goes through the same conversion
// EncodeJsonCells used for "device", so the two texts are comparable.
bool UndoOfDevice(std::string_view recorded_device, std::string_view greeting) {
  return recorded_device.empty() || recorded_device == Cp1250ToUtf8ForDisplay(greeting);
}

bool SamePort(std::string_view a, std::string_view b) {
  // Equal names match even if neither can be resolved; different names match only if both can.
  if (a == b) return true;
  const auto ra = Resolved(a), rb = Resolved(b);
  return ra && rb && *ra == *rb;
}

std::vector<UndoFileInfo> ListUndoFiles(const std::string& folder) {
  std::vector<UndoFileInfo> files;
  for (const std::string& name : ListFiles(folder, IsUndoFileName)) files.push_back(InfoOf(folder, name));
  // Stable, so files of the same time keep the order ListFiles gave them.
  std::stable_sort(files.begin(), files.end(),
                   [](const UndoFileInfo& a, const UndoFileInfo& b) { return a.when < b.when; });
  return files;
}

Result<UndoChoice, NoUndoFile> NewestUndoFileFor(const std::string& folder, std::string_view port) {
  const auto files = ListUndoFiles(folder);
  const std::string part = PortPart(port);
  NoUndoFile none;
  // Walks from the newest back, so the first match is the one wanted.
  for (auto it = files.rbegin(); it != files.rend(); ++it) {
    const bool recorded = it->readable && !it->port.empty();
    // The recorded port decides where there is one; the name is weaker, as different paths can
    // share a last part. The last value returned is true when the port or the time had to come
    // from the name.
    if (recorded ? SamePort(it->port, port) : NamePortPart(it->name) == part)
      return UndoChoice{Joined(folder, it->name), *it, !recorded || !it->when_recorded};
    ++none.other_ports;
  }
  return Fail(none);
}

std::optional<std::string> NewestUndoFile(const std::string& folder) {
  const auto files = ListUndoFiles(folder);
  if (files.empty()) return std::nullopt;
  return Joined(folder, files.back().name);
}

void PruneUndoFiles(const std::string& folder, int keep) {
  const auto files = ListUndoFiles(folder);
  // A negative keep counts as 0, and kept never exceeds the number of files. With 12 files and
  // keep 10, the loop takes indexes 0 and 1, the two oldest.
  const auto kept = std::min(files.size(), static_cast<std::size_t>(std::max(keep, 0)));
  std::vector<std::string> old;
  for (std::size_t i = 0; i + kept < files.size(); ++i) old.push_back(files[i].name);
  RemoveFiles(folder, old);
}

UndoRecorder::UndoRecorder(const std::string& folder, std::string_view port, std::string greeting)
    : folder_(folder), greeting_(std::move(greeting)) {
  // One reading of the clock serves both the stamp and the name, so they agree. Neither folder nor
  // file is created until Record is called.
  const auto now = Clock::now();
  stamp_ = {std::string(port), FormatUtc(now)};
  std::error_code ec;
  for (int taken = 0; taken < 100; ++taken) {
    path_ = Joined(folder_, UndoFileName(now, port, taken));
    // path_ is set before the test, so the break leaves it at the first name not in use.
    if (!fs::exists(path_, ec)) break;
  }
}

Result<void, BackupError> UndoRecorder::Record(int position, const SlotImage& before) {
  const bool first = entries_.empty();
  if (first) {
    std::error_code ec;
    fs::create_directories(folder_, ec);
    if (ec) {
      BackupError e = MakeBackupError(BackupErrc::kCannotWrite);
      e.sys_errno = ec.value();
      return Fail(e);
    }
  }
  // The first image of a slot stays: after Record(5, A) and Record(5, B) the file holds A, the
  // state before any change.
  const bool known = std::any_of(entries_.begin(), entries_.end(),
                                 [&](const BackupEntry& e) { return e.position == position; });
  // Works on a copy, so a failed encode or write leaves entries_ as it was. If it was the first
  // call, the next one counts as first again and repeats the folder and pruning steps.
  std::vector<BackupEntry> next = entries_;
  if (!known) next.push_back({position, before});
  const auto json = EncodeJson(next, greeting_, &stamp_);
  if (!json) return Fail(json.error());
  if (auto written = WriteBackupFile(path_, *json); !written) return written;
  entries_ = std::move(next);
  // After the new file is in place, so that it is among those kept.
  if (first) PruneUndoFiles(folder_, kUndoFilesKept);
  return {};
}

}  // namespace pelikor::backup
