/*
 * Lists the serial ports, and on request asks each one whether the device answers there.
 * ListSerialPorts takes the ports from a PortSource, probes them one after another, and prints
 * either JSON for programs or padded columns for people. The probe results are kept beside the
 * port list under the same index, which both output forms use. CompanionPortSource chooses where
 * the ports come from.
 */
#include "cli/serial_ports.h"

#include <nlohmann/json.hpp>

#include <cstdlib>
#include <string>
#include <vector>

#include "cli/cli_messages.h"
#include "core/cp1250.h"
#include "wording/errno_text.h"
#include "wording/format.h"
#include "wording/messages.h"

#ifndef _WIN32
#include "device/scripted_port_source.h"
#endif

namespace pelikor::cli {

using wording::Format;

namespace {

enum class ProbeState { kGreeting, kBusy, kNoAnswer, kAccessDenied, kCannotOpen };

struct ProbeOutcome {
  ProbeState state;
  std::string greeting;  // UTF-8, for kGreeting
};

// Each port gets a link of its own, so one port's failure does not carry over to the next.
ProbeOutcome Probe(const PortInfo& port, const ChannelSettings& channel) {
  DeviceLink link(channel);
  auto greeting = link.Connect(port.path);
  // The probe began a session: the end command closes it, and the port is let go.
  link.Release();
  // Converted to UTF-8 here because both the JSON and the column widths expect it.
  if (greeting) return {ProbeState::kGreeting, Cp1250ToUtf8ForDisplay(*greeting)};
  switch (greeting.error().code) {
    case ConnectErrc::kPortBusy: return {ProbeState::kBusy, {}};
    case ConnectErrc::kAccessDenied: return {ProbeState::kAccessDenied, {}};
    case ConnectErrc::kNoAnswer: return {ProbeState::kNoAnswer, {}};
    // Neither has a state of its own; both leave the switch and are reported as kCannotOpen.
    case ConnectErrc::kWrongPort:
    case ConnectErrc::kAlreadyConnected: break;
  }
  return {ProbeState::kCannotOpen, {}};
}

// These words are what programs reading the JSON match on, so they stay apart from the Czech texts
// of ProbeText.
const char* JsonState(ProbeState s) {
  switch (s) {
    case ProbeState::kGreeting: return "greeting";
    case ProbeState::kBusy: return "busy";
    case ProbeState::kNoAnswer: return "no_answer";
    case ProbeState::kAccessDenied: return "access_denied";
    case ProbeState::kCannotOpen: return "cannot_open";
  }
  return "";
}

std::string ProbeText(const ProbeOutcome& o) {
  switch (o.state) {
    case ProbeState::kGreeting: return Format(msg::kPortsGreeting, o.greeting);
    case ProbeState::kBusy: return std::string(msg::kPortsBusy);
    case ProbeState::kNoAnswer: return std::string(msg::kPortsNoAnswer);
    case ProbeState::kAccessDenied: return std::string(msg::kPortsAccessDenied);
    case ProbeState::kCannotOpen: return std::string(msg::kPortsCannotOpen);
  }
  return {};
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

}  // namespace

Exit ListSerialPorts(PortSource& source, const PortListing& how, Console& console) {
  const auto ports = source.List();
  if (!ports) {
    console.Err(Format(wording::msg::kPortsUnlisted, wording::ErrnoText(ports.error().system_error)));
    return Exit::kDevice;
  }
  // Stays empty without how.probe, so probes[i] may be read only under that condition.
  std::vector<ProbeOutcome> probes;
  if (how.probe)
    for (const PortInfo& p : *ports) probes.push_back(Probe(p, how.channel));

  // Comes before the check for no ports, so programs get an empty array and not a sentence.
  if (how.json) {
    nlohmann::json list = nlohmann::json::array();
    for (std::size_t i = 0; i < ports->size(); ++i) {
      const PortInfo& p = (*ports)[i];
      nlohmann::json item{{"port", p.path},         {"stable_name", StableName(p)}, {"by_id", p.by_id},
                          {"vendor", p.vendor},     {"product", p.product},         {"serial", p.serial},
                          {"driver", p.driver},     {"description", PortDescription(p)}};
      if (how.probe) {
        item["probe"] = {{"result", JsonState(probes[i].state)}};
        // The greeting key is present only when the device answered.
        if (probes[i].state == ProbeState::kGreeting) item["probe"]["greeting"] = probes[i].greeting;
      }
      list.push_back(std::move(item));
    }
    // Texts the device or the adapter sent may hold anything: never a parse error.
    console.Out(list.dump(2, ' ', false, nlohmann::json::error_handler_t::replace));
    return Exit::kDone;
  }

  // Finding no ports is a valid result: it goes to standard output and the exit is kDone.
  if (ports->empty()) {
    console.Out(msg::kPortsNoneFound);
    return Exit::kDone;
  }
  std::vector<std::vector<std::string>> rows;
  std::vector<std::string> head{std::string(msg::kPortsColPort)};
  // The device column is second here and in the rows below; both places must keep the same order
  // and condition, or headings and cells would shift apart.
  if (how.probe) head.emplace_back(msg::kPortsColDevice);
  for (const auto c : {msg::kPortsColDescription, msg::kPortsColDriver, msg::kPortsColStable}) head.emplace_back(c);
  rows.push_back(std::move(head));
  for (std::size_t i = 0; i < ports->size(); ++i) {
    const PortInfo& p = (*ports)[i];
    std::vector<std::string> row{p.path};
    if (how.probe) row.push_back(ProbeText(probes[i]));
    row.push_back(Or(PortDescription(p)));
    row.push_back(Or(p.driver));
    row.push_back(Or(p.by_id));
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
