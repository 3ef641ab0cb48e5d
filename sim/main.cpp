// pelikor-sim: the device simulator on a pseudo-terminal, for trying the tool
// without hardware.

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include <CLI/CLI.hpp>

#include "core/version.h"
#include "sim/simulated_device.h"

int main(int argc, char** argv) {
  using namespace pelikor::sim;
  SimulatedDevice::Options o;
  Faults& f = o.faults;
  int slow_ms = 0;
  int gap_ms = 0;
  std::string replies{kReplyStyles[0].name};
  std::string padding;  // none: the reply style's own
  std::vector<std::string> style_names;
  std::string styles_help =
      "how read replies look; each style sends for a character read of 32 holding S; for byte reads of 48 "
      "holding 9, 240:";
  std::size_t name_width = 0;
  for (const auto& s : kReplyStyles) name_width = std::max(name_width, s.name.size());
  for (const auto& s : kReplyStyles) {
    style_names.emplace_back(s.name);
    styles_help += "\n  " + std::string(s.name) + std::string(name_width + 2 - s.name.size(), ' ');
    styles_help += s.sends;
  }

  CLI::App app{"Simulated Pelikor device on a pseudo-terminal. Prints the device path, then serves until SIGINT/SIGTERM."};
  app.set_version_flag("--version", "pelikor-sim " + std::string(pelikor::kVersion));
  app.add_option("--link", o.link, "also make a symbolic link PATH to the device (removed at exit)");
  app.add_option("--memory", o.memory_file, "load memory from FILE at start (if it exists), save it after every write");
  app.add_flag("--silent", f.silent, "never answer");
  app.add_option("--silent-after", f.silent_after, "answer only the first N commands");
  app.add_option("--gone-after", f.gone_after, "after the first N commands, neither store nor answer any");
  app.add_flag("--stores-nothing", f.stores_nothing, "answer as ever, but keep no write");
  app.add_option("--slow", slow_ms, "wait MS before each reply")->check(CLI::Range(0, 60000));
  app.add_option("--pieces", f.pieces, "send each reply in N pieces")->check(CLI::Range(1, 64));
  app.add_option("--gap", gap_ms, "MS between the pieces of a reply")->check(CLI::Range(0, 60000));
  app.add_flag("--cr-only", f.cr_without_lf, "end replies with CR and no LF");
  app.add_flag("--empty-lines", f.empty_lines, "answer every command with an empty line");
  app.add_flag("--extra-line", f.extra_line, "send an unsolicited line after each reply");
  app.add_option("--garbage", f.garbage, "send these bytes before each reply");
  app.add_flag("--stream", f.stream, "send bytes without line ends all the time");
  app.add_flag("--deaf", f.deaf, "read nothing, so that sends back up");
  app.add_option("--hangup-after", f.hangup_after, "hang up the line after N commands");
  app.add_option("--replies", replies, styles_help)->check(CLI::IsMember(style_names))->capture_default_str();
  app.add_option("--padding", padding,
                 "byte-read values in any reply style: zero (009), blank (  9) or trailing (9  ); "
                 "default: the style's own")
      ->check(CLI::IsMember({"zero", "blank", "trailing"}));
  app.add_option("--corrupt-address", f.corrupt_address, "store byte writes to this address wrongly");
  CLI11_PARSE(app, argc, argv);

  f.reply_delay = milliseconds{slow_ms};
  f.piece_gap = milliseconds{gap_ms};
  f.style = ReplyStyleNamed(replies).value_or(ReplyStyle::kPlain);
  if (!padding.empty())
    f.padding = std::map<std::string, Padding>{{"zero", Padding::kZero}, {"blank", Padding::kBlank},
                                               {"trailing", Padding::kTrailing}}
                    .at(padding);

  // Blocked before the serving thread starts, so that only sigwait() sees them.
  sigset_t stop_signals;
  sigemptyset(&stop_signals);
  sigaddset(&stop_signals, SIGINT);
  sigaddset(&stop_signals, SIGTERM);
  pthread_sigmask(SIG_BLOCK, &stop_signals, nullptr);

  auto started = SimulatedDevice::Start(o);
  if (!started) {
    std::fprintf(stderr, "pelikor-sim: %s\n", started.error().what.c_str());
    return 1;
  }
  const auto device = std::move(started).value();
  std::printf("%s\n", device->DevicePath().c_str());
  std::fflush(stdout);
  int sig = 0;
  sigwait(&stop_signals, &sig);
  return 0;
}
