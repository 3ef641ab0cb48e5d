#include "device/port_list.h"

#include <algorithm>
#include <cctype>

namespace pelikor {

namespace {

bool StartsWith(std::string_view s, std::string_view prefix) { return s.substr(0, prefix.size()) == prefix; }

bool ContainsNoCase(std::string_view text, std::string_view part) {
  if (part.empty()) return true;
  // tolower is undefined for negative values other than EOF, which a plain char outside ASCII can
  // be; hence the cast.
  const auto lower = [](char c) { return static_cast<char>(std::tolower(static_cast<unsigned char>(c))); };
  return std::search(text.begin(), text.end(), part.begin(), part.end(),
                     [&](char a, char b) { return lower(a) == lower(b); }) != text.end();
}

bool Digits(std::string_view s) {
  return !s.empty() && std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}

}  // namespace

std::string StableName(const PortInfo& port) { return port.by_id.empty() ? port.path : port.by_id; }

bool HasName(const PortInfo& port, std::string_view name) {
  // A port without a by_id holds an empty one, which an empty name would otherwise match.
  return !name.empty() && (port.path == name || port.by_id == name);
}

bool SameAdapter(const PortInfo& a, const PortInfo& b) {
  // Two ports that both lack a by_id compare equal there, so an empty one proves nothing; the same
  // goes for the serial below.
  if (!a.by_id.empty() && a.by_id == b.by_id) return true;
  return !a.serial.empty() && a.serial == b.serial && a.vendor == b.vendor;
}

std::string PortDescription(const PortInfo& port) {
  std::string d = port.product;
  // "Arduino (www.arduino.cc)" makes an "Arduino Uno": its first word says it.
  const std::string_view maker = std::string_view(port.vendor).substr(0, port.vendor.find_first_of(" (,"));
  if (!port.vendor.empty() && !ContainsNoCase(port.product, maker))
    d = port.product.empty() ? port.vendor : port.vendor + ' ' + port.product;
  if (!port.serial.empty()) d += d.empty() ? port.serial : " (" + port.serial + ')';
  return d;
}

bool PortPathLess(std::string_view a, std::string_view b) {
  // The trailing number compares as a number once the rest is the same.
  const auto split = [](std::string_view s) {
    std::size_t at = s.size();
    while (at > 0 && s[at - 1] >= '0' && s[at - 1] <= '9') --at;
    return std::pair{s.substr(0, at), s.substr(at)};
  };
  const auto [stem_a, num_a] = split(a);
  const auto [stem_b, num_b] = split(b);
  if (stem_a != stem_b) return stem_a < stem_b;
  // Fewer digits sort first, so ttyS2 precedes ttyS10; equal lengths compare as text, which needs
  // no conversion and cannot overflow.
  if (num_a.size() != num_b.size()) return num_a.size() < num_b.size();
  return num_a < num_b;
}

bool ListableTty(std::string_view name, std::optional<std::string_view> uart_type) {
  if (StartsWith(name, "ttyUSB") || StartsWith(name, "ttyACM")) return Digits(name.substr(6));
  if (StartsWith(name, "ttyS")) {
    if (!Digits(name.substr(4)) || !uart_type) return false;
    std::string_view t = *uart_type;
    while (!t.empty() && std::isspace(static_cast<unsigned char>(t.back()))) t.remove_suffix(1);
    // With its line end trimmed, "0\n" is refused and "4\n" passes.
    return Digits(t) && t.find_first_not_of('0') != std::string_view::npos;
  }
  return false;
}

void PortRoster::Reset(std::vector<PortInfo> ports) {
  ports_ = std::move(ports);
  std::sort(ports_.begin(), ports_.end(), [](const PortInfo& a, const PortInfo& b) { return PortPathLess(a.path, b.path); });
}

std::optional<PortInfo> PortRoster::Apply(const PortEvent& event) {
  if (event.kind == PortEvent::Kind::kLost) return std::nullopt;
  const auto at = std::find_if(ports_.begin(), ports_.end(), [&](const PortInfo& p) { return p.path == event.port.path; });
  if (event.kind == PortEvent::Kind::kUnplugged) {
    if (at == ports_.end()) return std::nullopt;
    PortInfo gone = std::move(*at);
    ports_.erase(at);
    return gone;
  }
  if (at != ports_.end()) {
    if (*at == event.port) return std::nullopt;
    *at = event.port;
    return event.port;
  }
  const auto before = std::find_if(ports_.begin(), ports_.end(),
                                   [&](const PortInfo& p) { return PortPathLess(event.port.path, p.path); });
  ports_.insert(before, event.port);
  return event.port;
}

std::vector<PortEvent> PortRoster::Resync(std::vector<PortInfo> ports) {
  std::vector<PortEvent> changes;
  const auto listed = [&](const std::string& path) {
    return std::any_of(ports.begin(), ports.end(), [&](const PortInfo& p) { return p.path == path; });
  };
  for (const PortInfo& known : std::vector<PortInfo>(ports_))
    if (!listed(known.path)) {
      PortEvent gone{PortEvent::Kind::kUnplugged, {}};
      gone.port.path = known.path;
      if (auto port = Apply(gone)) changes.push_back({PortEvent::Kind::kUnplugged, std::move(*port)});
    }
  for (PortInfo& p : ports)
    if (auto port = Apply({PortEvent::Kind::kPlugged, std::move(p)})) changes.push_back({PortEvent::Kind::kPlugged, std::move(*port)});
  return changes;
}

std::vector<PortEvent> TakePortChanges(PortSource& source, PortRoster& roster) {
  std::vector<PortEvent> changes;
  for (const PortEvent& e : source.TakeEvents()) {
    if (e.kind == PortEvent::Kind::kLost) {
      if (auto again = RelistPorts(source, roster)) changes.insert(changes.end(), again->begin(), again->end());
      continue;
    }
    if (auto port = roster.Apply(e)) changes.push_back({e.kind, std::move(*port)});
  }
  return changes;
}

Result<std::vector<PortEvent>, PortListError> RelistPorts(PortSource& source, PortRoster& roster) {
  auto listed = source.List();
  if (!listed) return Fail(listed.error());
  return roster.Resync(std::move(listed).value());
}

const PortInfo* PortRoster::Find(std::string_view name) const {
  const auto at = std::find_if(ports_.begin(), ports_.end(), [&](const PortInfo& p) { return HasName(p, name); });
  // Points into ports_, so it is good only until the next Reset or Apply.
  return at == ports_.end() ? nullptr : &*at;
}

}  // namespace pelikor
