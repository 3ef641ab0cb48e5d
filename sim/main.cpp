// pelikor-sim: the device simulator on a pseudo-terminal, for trying the tool
// without hardware.

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include <CLI/CLI.hpp>

#include "core/version.h"
#include "sim/sim_texts.h"
#include "sim/simulated_device.h"
#include "wording/format.h"
#include "wording/help_format.h"
#include "wording/messages.h"

namespace {

// CLI11 words its errors in English; what they name (an option, an argument)
// is taken from them: "--slow: Value 99999 not in range …", "The following
// argument was not expected: x".
std::string UsageError(const CLI::ParseError& e) {
  using pelikor::wording::Format;
  namespace msg = pelikor::sim::msg;
  const std::string what = e.what();
  // The message ends in the stray arguments, so the text after the last ": " is what the user
  // typed; without that separator the whole message is shown.
  if (dynamic_cast<const CLI::ExtrasError*>(&e)) {
    const auto at = what.rfind(": ");
    return Format(msg::kUnknownArgument, at == std::string::npos ? what : what.substr(at + 2));
  }
  // A match at position 0 means the message starts with an option name, and cutting at the first
  // colon leaves just "--slow" from the example above.
  if (what.rfind("--", 0) == 0) return Format(msg::kBadValue, what.substr(0, what.find(':')));
  return std::string(msg::kBadArguments);
}

}  // namespace

int main(int argc, char** argv) {
  using namespace pelikor::sim;
  SimulatedDevice::Options o;
  // An alias into o: CLI11 stores parsed values through references to these variables, so Start(o)
  // later sees the faults without a copying step.
  Faults& f = o.faults;
  int slow_ms = 0;
  int gap_ms = 0;
  std::string replies{kReplyStyles[0].name};
  std::string padding;  // none: the reply style's own
  std::vector<std::string> style_names;
  std::string styles_help(msg::kOptReplies);
  std::size_t name_width = 0;
  for (const auto& s : kReplyStyles) name_width = std::max(name_width, s.name.size());
  for (const auto& s : kReplyStyles) {
    style_names.emplace_back(s.name);
    // Pads names to the longest plus two, so the descriptions line up: "packed" gets 2 spaces and
    // "echo" gets 4.
    styles_help += "\n  " + std::string(s.name) + std::string(name_width + 2 - s.name.size(), ' ');
    styles_help += s.sends;
  }

  const auto S = [](std::string_view s) { return std::string(s); };
  namespace words = pelikor::wording::msg;
  CLI::App app{S(msg::kAbout), "pelikor-sim"};
  app.formatter(pelikor::wording::CzechHelpFormatter(30));
  app.footer(S(msg::kHelpFooter));
  // Defaults reach only options added afterwards, so this comes before the add_option calls; the
  // fault options then replace the group with their own.
  app.option_defaults()->group(S(words::kOptionsGroup));
  app.set_help_flag("-h,--help", S(words::kHelpFlag))->group(S(words::kOptionsGroup));
  app.set_version_flag("--version", "pelikor-sim " + std::string(pelikor::kVersion), S(words::kVersionFlag))
      ->group(S(words::kOptionsGroup));
  app.add_option("--link", o.link, S(msg::kOptLink))->type_name(S(msg::kTypePath));
  app.add_option("--memory", o.memory_file, S(msg::kOptMemory))->type_name(S(msg::kTypeFile));
  // The empty validator description keeps CLI11's own English list of values out of the Czech
  // help; the check still runs.
  app.add_option("--replies", replies, styles_help)
      ->type_name(S(msg::kTypeStyle))
      ->check(CLI::IsMember(style_names).description(""));
  app.add_option("--padding", padding, S(msg::kOptPadding))
      ->type_name(S(msg::kTypePadding))
      ->check(CLI::IsMember({"zero", "blank", "trailing"}).description(""));
  const std::string faults(msg::kFaultsGroup);
  const std::string count(msg::kTypeCount), ms(msg::kTypeMs);
  app.add_flag("--silent", f.silent, S(msg::kOptSilent))->group(faults);
  // The counting options start at -1, which means off. 0 is a real setting: here it mutes the very
  // first command.
  app.add_option("--silent-after", f.silent_after, S(msg::kOptSilentAfter))->type_name(count)->group(faults);
  app.add_option("--gone-after", f.gone_after, S(msg::kOptGoneAfter))->type_name(count)->group(faults);
  app.add_flag("--stores-nothing", f.stores_nothing, S(msg::kOptStoresNothing))->group(faults);
  app.add_option("--slow", slow_ms, S(msg::kOptSlow))
      ->type_name(ms)
      ->check(CLI::Range(0, 60000).description(""))
      ->group(faults);
  app.add_option("--pieces", f.pieces, S(msg::kOptPieces))
      ->type_name(count)
      ->check(CLI::Range(1, 64).description(""))
      ->group(faults);
  app.add_option("--gap", gap_ms, S(msg::kOptGap))
      ->type_name(ms)
      ->check(CLI::Range(0, 60000).description(""))
      ->group(faults);
  app.add_flag("--cr-only", f.cr_without_lf, S(msg::kOptCrOnly))->group(faults);
  app.add_flag("--empty-lines", f.empty_lines, S(msg::kOptEmptyLines))->group(faults);
  app.add_flag("--extra-line", f.extra_line, S(msg::kOptExtraLine))->group(faults);
  app.add_option("--garbage", f.garbage, S(msg::kOptGarbage))->type_name(S(msg::kTypeBytes))->group(faults);
  app.add_flag("--stream", f.stream, S(msg::kOptStream))->group(faults);
  app.add_flag("--deaf", f.deaf, S(msg::kOptDeaf))->group(faults);
  app.add_option("--hangup-after", f.hangup_after, S(msg::kOptHangupAfter))->type_name(count)->group(faults);
  // No range check here: an address outside 0-255 is accepted but matches no write, so it has no
  // effect.
  app.add_option("--corrupt-address", f.corrupt_address, S(msg::kOptCorruptAddress))
      ->type_name(S(msg::kTypeAddress))
      ->group(faults);
  // CallForHelp and CallForVersion derive from ParseError, so their handlers must come first, or
  // --help would be reported as a usage error.
  try {
    app.parse(argc, argv);
  } catch (const CLI::CallForHelp& e) {
    return app.exit(e);
  } catch (const CLI::CallForVersion& e) {
    return app.exit(e);
  } catch (const CLI::ParseError& e) {
    std::fprintf(stderr, "pelikor-sim: %s\n", pelikor::wording::Format(msg::kSeeHelp, UsageError(e)).c_str());
    return e.get_exit_code();
  }

  // The milliseconds were parsed as plain ints and reach the faults only here, after a successful
  // parse.
  f.reply_delay = milliseconds{slow_ms};
  f.piece_gap = milliseconds{gap_ms};
  // IsMember has already limited replies to known names, so the fallback serves only to unwrap the
  // optional.
  f.style = ReplyStyleNamed(replies).value_or(ReplyStyle::kPlain);
  // Left unset without --padding, so that DeviceModel uses the format of the chosen style. at()
  // would throw on an unknown name, but the IsMember check on the option rules that out.
  if (!padding.empty())
    f.padding = std::map<std::string, Padding>{{"zero", Padding::kZero}, {"blank", Padding::kBlank},
                                               {"trailing", Padding::kTrailing}}
                    .at(padding);

  // Blocked before the serving thread starts, so that only sigwait() sees them.
  sigset_t stop_signals;
  sigemptyset(&stop_signals);
  sigaddset(&stop_signals, SIGINT);
  sigaddset(&stop_signals, SIGTERM);
  // A new thread inherits the mask of the one that creates it, so this has to precede Start.
  // Unblocked, either signal would end the process by default without running the destructor that
  // removes the link.
  pthread_sigmask(SIG_BLOCK, &stop_signals, nullptr);

  auto started = SimulatedDevice::Start(o);
  if (!started) {
    std::fprintf(stderr, "pelikor-sim: %s\n", started.error().what.c_str());
    return 1;
  }
  const auto device = std::move(started).value();
  std::printf("%s\n", device->DevicePath().c_str());
  // Standard output is fully buffered when it is a pipe; without the flush a script waiting for
  // the path would get nothing while sigwait blocks.
  std::fflush(stdout);
  int sig = 0;
  // Either signal ends the wait, and which one it was makes no difference. Returning destroys
  // device, which joins its thread and removes the link.
  sigwait(&stop_signals, &sig);
  return 0;
}
