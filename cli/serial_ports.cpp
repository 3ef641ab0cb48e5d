#include "cli/serial_ports.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cstdlib>
#include <future>
#include <string>
#include <vector>

#include "cli/cli_messages.h"
#include "device/port_name.h"
#include "wording/errno_text.h"
#include "wording/escaped.h"
#include "wording/format.h"
#include "wording/messages.h"

#ifndef _WIN32
#include "device/scripted_port_source.h"
#endif

namespace pelikor::cli {

using wording::Format;

namespace {

enum class ProbeState { kGreeting, kBusy, kNoAnswer, kNotDevice, kAccessDenied, kCannotOpen, kConsole, kNotAsked };

struct ProbeOutcome {
  ProbeState state = ProbeState::kNotAsked;
  std::string text;  // kGreeting: the greeting, kNotDevice: its first bytes; UTF-8, escaped
};

// A greeting is one short line of text; a longer reply, or one with control
// bytes or bytes Windows-1250 leaves undefined, is something else talking.
constexpr std::size_t kGreetingMost = 80;

bool LooksLikeGreeting(std::string_view reply) {
  if (reply.size() > kGreetingMost) return false;
  return std::none_of(reply.begin(), reply.end(), [](char c) {
    const auto b = static_cast<unsigned char>(c);
    return b < 0x20 || b == 0x7F || b == 0x81 || b == 0x83 || b == 0x88 || b == 0x90 || b == 0x98;
  });
}

ProbeOutcome Probe(const std::string& path, const ChannelSettings& channel) {
  DeviceLink link(channel);
  auto greeting = link.Connect(path);
  // The probe began a session: the end command closes it, and the port is let go.
  link.Release();
  if (greeting) {
    if (!LooksLikeGreeting(*greeting)) return {ProbeState::kNotDevice, wording::FirstBytesShown(*greeting)};
    return {ProbeState::kGreeting, wording::EscapedDeviceText(*greeting)};
  }
  switch (greeting.error().code) {
    case ConnectErrc::kPortBusy: return {ProbeState::kBusy, {}};
    case ConnectErrc::kAccessDenied: return {ProbeState::kAccessDenied, {}};
    case ConnectErrc::kNoAnswer:
      if (!greeting.error().heard.empty()) return {ProbeState::kNotDevice, wording::FirstBytesShown(greeting.error().heard)};
      return {ProbeState::kNoAnswer, {}};
    case ConnectErrc::kWrongPort:
    case ConnectErrc::kAlreadyConnected: break;
  }
  return {ProbeState::kCannotOpen, {}};
}

const char* JsonState(ProbeState s) {
  switch (s) {
    case ProbeState::kGreeting: return "greeting";
    case ProbeState::kBusy: return "busy";
    case ProbeState::kNoAnswer: return "no_answer";
    case ProbeState::kNotDevice: return "not_device";
    case ProbeState::kAccessDenied: return "access_denied";
    case ProbeState::kCannotOpen: return "cannot_open";
    case ProbeState::kConsole: return "console";
    case ProbeState::kNotAsked: break;
  }
  return "";
}

std::string ProbeText(const ProbeOutcome& o) {
  switch (o.state) {
    case ProbeState::kGreeting: return Format(msg::kPortsGreeting, o.text);
    case ProbeState::kBusy: return std::string(msg::kPortsBusy);
    case ProbeState::kNoAnswer: return std::string(msg::kPortsNoAnswer);
    case ProbeState::kNotDevice: return Format(msg::kPortsNotDevice, o.text);
    case ProbeState::kAccessDenied: return std::string(msg::kPortsAccessDenied);
    case ProbeState::kCannotOpen: return std::string(msg::kPortsCannotOpen);
    case ProbeState::kConsole: return std::string(msg::kPortsConsole);
    case ProbeState::kNotAsked: break;
  }
  return std::string(msg::kPortsNone);
}

// Columns are padded by characters, not bytes: Czech letters take two.
std::size_t Width(std::string_view utf8) {
  // UTF-8 continuation bytes have the form 10xxxxxx and are not counted. "č" is C4 8D: C4 masked
  // with C0 gives C0 and counts, 8D gives 80 and does not, so the width is 1.
  std::size_t n = 0;
  for (const char c : utf8)
    if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) ++n;
  return n;
}

// At most most characters, the cut marked; an adapter may call itself anything.
constexpr std::size_t kColumnMost = 48;
// The probe's column holds a greeting or a reply's first bytes, escaped, whole.
constexpr std::size_t kProbeColumnMost = 100;
std::string Capped(std::string utf8, std::size_t most = kColumnMost) {
  if (Width(utf8) <= most) return utf8;
  std::size_t n = 0, at = 0;
  for (; at < utf8.size(); ++at)
    if ((static_cast<unsigned char>(utf8[at]) & 0xC0) != 0x80 && ++n == most) break;
  utf8.resize(at);
  return utf8 + "…";
}

std::string Or(std::string s) { return s.empty() ? std::string(msg::kPortsNone) : s; }

// Goes over the rows twice, because a column's width is known only after its longest cell has been
// seen.
void PrintColumns(const std::vector<std::vector<std::string>>& rows, Console& console) {
  std::vector<std::size_t> widths;
  for (const auto& r : rows)
    for (std::size_t i = 0; i < r.size(); ++i) {
      // i rises from 0, so widths is at most one short and a single push_back is enough, even for
      // rows of different lengths.
      if (widths.size() <= i) widths.push_back(0);
      widths[i] = std::max(widths[i], Width(r[i]));
    }
  for (const auto& r : rows) {
    std::string line;
    for (std::size_t i = 0; i < r.size(); ++i) {
      line += r[i];
      // Two spaces separate the columns. In a column 12 wide, a cell of 7 characters is followed
      // by 12 - 7 + 2 = 7 spaces. The subtraction cannot wrap, since the width is the maximum over
      // the same cells.
      if (i + 1 < r.size()) line += std::string(widths[i] - Width(r[i]) + 2, ' ');
    }
    while (!line.empty() && line.back() == ' ') line.pop_back();
    // A row whose last cell is empty would otherwise end in padding.
    console.Out(line);
  }
}

bool Named(const PortInfo& p, const std::string& name) {
  if (HasName(p, name)) return true;
  const auto path = DevicePathForPortName(name);
  return path && *path == p.path;
}

// The ports to show: the listed ones, then those named for probing that the
// list lacks (a link, a pseudo-terminal), as they were named.
std::vector<PortInfo> Shown(std::vector<PortInfo> listed, const std::vector<std::string>& named) {
  for (const std::string& name : named)
    if (std::none_of(listed.begin(), listed.end(), [&](const PortInfo& p) { return Named(p, name); })) {
      PortInfo extra;
      extra.path = name;
      listed.push_back(std::move(extra));
    }
  return listed;
}

// Every port to be probed at once, each on its own thread: the whole takes
// as long as the slowest one, within the channel's limits.
std::vector<ProbeOutcome> ProbeAll(const std::vector<PortInfo>& ports, const PortListing& how) {
  std::vector<std::future<ProbeOutcome>> running;
  for (const PortInfo& p : ports) {
    const bool asked = how.named.empty() ? !p.console
                                         : std::any_of(how.named.begin(), how.named.end(),
                                                       [&](const std::string& n) { return Named(p, n); });
    if (asked)
      running.push_back(std::async(std::launch::async, Probe, p.path, how.channel));
    else
      running.push_back({});
  }
  std::vector<ProbeOutcome> outcomes;
  for (std::size_t i = 0; i < ports.size(); ++i) {
    if (running[i].valid())
      outcomes.push_back(running[i].get());
    else
      outcomes.push_back({how.named.empty() ? ProbeState::kConsole : ProbeState::kNotAsked, {}});
  }
  return outcomes;
}

// What the list says of a port, escaped: vendors' strings and paths hold what they like.
std::string Description(const PortInfo& p) {
  std::string d = wording::EscapedText(PortDescription(p));
  if (p.console) d = d.empty() ? std::string(wording::msg::kPortConsole) : d + ", " + std::string(wording::msg::kPortConsole);
  return d;
}

}  // namespace

Exit ListSerialPorts(PortSource& source, const PortListing& how, Console& console) {
  const auto listed = source.List();
  if (!listed) {
    console.Err(Format(wording::msg::kPortsUnlisted, wording::ErrnoText(listed.error().system_error)));
    return Exit::kDevice;
  }
  const std::vector<PortInfo> ports = how.probe ? Shown(*listed, how.named) : *listed;
  std::vector<ProbeOutcome> probes;
  if (how.probe) probes = ProbeAll(ports, how);

  if (how.json) {
    nlohmann::json list = nlohmann::json::array();
    for (std::size_t i = 0; i < ports.size(); ++i) {
      const PortInfo& p = ports[i];
      nlohmann::json item{{"port", p.path},         {"stable_name", StableName(p)}, {"by_id", p.by_id},
                          {"vendor", p.vendor},     {"product", p.product},         {"serial", p.serial},
                          {"driver", p.driver},     {"description", PortDescription(p)},
                          {"console", p.console}};
      if (how.probe && probes[i].state != ProbeState::kNotAsked) {
        item["probe"] = {{"result", JsonState(probes[i].state)}};
        if (probes[i].state == ProbeState::kGreeting) item["probe"]["greeting"] = probes[i].text;
        if (probes[i].state == ProbeState::kNotDevice) item["probe"]["first_bytes"] = probes[i].text;
      }
      list.push_back(std::move(item));
    }
    // Texts the device or the adapter sent may hold anything: never a parse error.
    console.Out(list.dump(2, ' ', false, nlohmann::json::error_handler_t::replace));
    return Exit::kDone;
  }

  if (ports.empty()) {
    console.Out(msg::kPortsNoneFound);
    return Exit::kDone;
  }
  std::vector<std::vector<std::string>> rows;
  std::vector<std::string> head{std::string(msg::kPortsColPort)};
  if (how.probe) head.emplace_back(msg::kPortsColDevice);
  for (const auto c : {msg::kPortsColDescription, msg::kPortsColDriver, msg::kPortsColStable}) head.emplace_back(c);
  rows.push_back(std::move(head));
  for (std::size_t i = 0; i < ports.size(); ++i) {
    const PortInfo& p = ports[i];
    // The paths stay whole: they are what is typed to open the port.
    std::vector<std::string> row{wording::EscapedText(p.path)};
    if (how.probe) row.push_back(Capped(ProbeText(probes[i]), kProbeColumnMost));
    row.push_back(Capped(Or(Description(p))));
    row.push_back(Capped(Or(wording::EscapedText(p.driver))));
    row.push_back(Or(wording::EscapedText(p.by_id)));
    rows.push_back(std::move(row));
  }
  PrintColumns(rows, console);
  return Exit::kDone;
}

std::unique_ptr<PortSource> CompanionPortSource(Console& console) {
#ifndef _WIN32
  // On systems other than Windows, this variable replaces the real ports with a script. Set but
  // empty, it counts as not set.
  if (const char* script = std::getenv("PELIKOR_PORT_SCRIPT"); script && *script) {
    auto scripted = MakeScriptedPortSource(script);
    if (!scripted) console.Err(Format(wording::msg::kPortScriptUnreadable, script, wording::ErrnoText(errno)));
    // Null when the script could not be read, with no fallback to the system's ports; main then
    // ends with kDevice.
    return scripted;
  }
#else
  (void)console;
#endif
  return MakeSystemPortSource();
}

}  // namespace pelikor::cli
