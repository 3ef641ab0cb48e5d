#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "device/scripted_port_source.h"
#include "device/unique_fd.h"

namespace pelikor {

namespace {

std::string_view Trimmed(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) s.remove_suffix(1);
  return s;
}

class ScriptedPortSource final : public PortSource {
 public:
  ScriptedPortSource(UniqueFd fd, bool watch) : fd_(std::move(fd)) {
    // What is written already is the starting list, not news.
    (void)ReadEvents();
    if (!watch) fd_.reset();
  }

  Result<std::vector<PortInfo>, PortListError> List() override { return roster_.ports(); }
  int WatchHandle() override { return fd_.get(); }
  std::vector<PortEvent> TakeEvents() override { return ReadEvents(); }

 private:
  // The whole lines written since, each applied to the list in order;
  // returns their events but the quiet ones.
  std::vector<PortEvent> ReadEvents() {
    std::vector<PortEvent> events;
    if (!fd_) return events;
    char buf[4096];
    ssize_t n;
    while ((n = ::read(fd_.get(), buf, sizeof buf)) > 0) pending_.append(buf, static_cast<std::size_t>(n));
    // A line is taken once it is whole.
    for (std::size_t end; (end = pending_.find('\n')) != std::string::npos;) {
      std::string_view line = Trimmed(std::string_view(pending_).substr(0, end));
      // An event the system dropped: the list changes all the same.
      const bool quiet = line.starts_with("quiet ");
      if (quiet) line.remove_prefix(6);
      if (auto e = ParsePortScriptLine(line)) {
        (void)roster_.Apply(*e);
        if (!quiet) events.push_back(std::move(*e));
      }
      pending_.erase(0, end + 1);
    }
    return events;
  }

  UniqueFd fd_;
  std::string pending_;
  PortRoster roster_;
};

}  // namespace

std::optional<PortEvent> ParsePortScriptLine(std::string_view line) {
  line = Trimmed(line);
  if (line == "lost") return PortEvent{PortEvent::Kind::kLost, {}};
  const auto space = line.find(' ');
  if (space == std::string_view::npos) return std::nullopt;
  const std::string_view verb = line.substr(0, space);
  std::string_view rest = Trimmed(line.substr(space + 1));
  PortEvent e;
  if (verb == "plug")
    e.kind = PortEvent::Kind::kPlugged;
  else if (verb == "unplug")
    e.kind = PortEvent::Kind::kUnplugged;
  else
    return std::nullopt;
  bool first = true;
  while (!rest.empty() || first) {
    const auto semi = rest.find(';');
    const std::string_view field = Trimmed(rest.substr(0, semi));
    rest = semi == std::string_view::npos ? std::string_view() : rest.substr(semi + 1);
    if (first) {
      if (field.empty()) return std::nullopt;
      e.port.path = std::string(field);
      first = false;
      continue;
    }
    if (field.empty()) continue;
    const auto eq = field.find('=');
    if (eq == std::string_view::npos) return std::nullopt;
    const std::string_view key = Trimmed(field.substr(0, eq));
    std::string value(Trimmed(field.substr(eq + 1)));
    if (key == "by-id") e.port.by_id = std::move(value);
    else if (key == "vendor") e.port.vendor = std::move(value);
    else if (key == "product") e.port.product = std::move(value);
    else if (key == "serial") e.port.serial = std::move(value);
    else if (key == "driver") e.port.driver = std::move(value);
    else if (key == "console") e.port.console = value == "yes";
    else return std::nullopt;
  }
  return e;
}

std::unique_ptr<PortSource> MakeScriptedPortSource(const std::string& path) {
  struct stat st {};
  // The kind of file must be known before the open, because it picks the access mode.
  if (::stat(path.c_str(), &st) != 0) return nullptr;
  const bool pipe = S_ISFIFO(st.st_mode);
  // Read and write: a pipe whose writer has gone would otherwise read as
  // ended, again and again, and the next writer's lines would be lost.
  UniqueFd fd(::open(path.c_str(), (pipe ? O_RDWR : O_RDONLY) | O_NONBLOCK | O_CLOEXEC));
  if (!fd) return nullptr;
  return std::make_unique<ScriptedPortSource>(std::move(fd), pipe);
}

}  // namespace pelikor
