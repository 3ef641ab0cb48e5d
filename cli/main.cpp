// pelikor-cli: one slot, a whole-device backup and restore, a wire trace, and
// a slot's message to and from MIDI, over the same device link and slot
// operations as the window.

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "cli/arguments.h"
#include "cli/cli_messages.h"
#include "cli/collection_commands.h"
#include "cli/companion.h"
#include "cli/console.h"
#include "cli/midi_ports.h"
#include "cli/plan.h"
#include "cli/plan_error_text.h"
#include "cli/serial_ports.h"
#include "cli/stop_signals.h"
#include "cli/terminal.h"
#include "wording/messages.h"
#include "cli/trace_printer.h"
#include "midi/midi_system.h"

namespace {

// A MIDI call left running past its time limit (a stopped JACK server) may
// still be inside libjack: exiting normally would run the process's static
// destructors under it. So the output is flushed and the process ends at
// once; the thread is blocked, and the kernel closes its sockets.
int Finish(int code) {
  if (pelikor::midi::AbandonedMidiCalls() == 0) return code;
  std::cout.flush();
  std::cerr.flush();
  std::fflush(nullptr);
  std::_Exit(code);
}

}  // namespace

int main(int argc, char** argv) {
  using namespace pelikor;
  using namespace pelikor::cli;
  PrepareConsole();
  StdConsole console;
  // Said only once slots are being carried: MIDI waits (a capture's, an
  // open's) end at once and say so themselves.
  std::atomic<bool> say_stopping{false};
  // Before any other thread exists, so that none of them takes the signals.
  StopSignals signals([&] {
    if (say_stopping) console.Err(wording::msg::kStopping);
  });

  const auto request = ParseArguments(Utf8Arguments(argc, argv), console);
  if (!request) return static_cast<int>(request.error());
  if (request->command == CommandKind::kCollection) {
    std::unique_ptr<TracePrinter> trace = request->trace ? std::make_unique<TracePrinter>() : nullptr;
    DeviceLink link;
    link.SetTrace(trace.get());
    return static_cast<int>(RunCollection(*request, link, console, signals.token()));
  }
  // Everything the user gave is checked before the port is touched.
  const auto plan = MakePlan(*request);
  if (!plan) {
    console.Err(PlanErrorText(plan.error()));
    return static_cast<int>(Exit::kUsage);
  }
  // A MIDI wait ends at once at a stop, and says so itself.
  if (plan->command == CommandKind::kMidiPorts)
    return Finish(static_cast<int>(ListMidiPorts(plan->midi_system, console, signals.token())));
  if (plan->command == CommandKind::kPorts) {
    const auto source = CompanionPortSource(console);
    if (!source) return static_cast<int>(Exit::kDevice);
    return static_cast<int>(
        ListSerialPorts(*source, {request->json, request->probe, request->probe_ports, kProbeChannel}, console));
  }
  if (const auto refused = CheckTarget(*plan, console)) return static_cast<int>(*refused);
  // MIDI first: a missing MIDI system or port fails before the device is touched.
  auto midi = OpenMidiPorts(*plan, console, signals.token());
  if (!midi) return Finish(static_cast<int>(midi.error()));

  std::unique_ptr<TracePrinter> trace = request->trace ? std::make_unique<TracePrinter>() : nullptr;
  // The link ends before Finish: a quick exit skips its destructor, which
  // gives the port back (its exclusive mode off, its settings restored);
  // without that no ordinary user could open the port again.
  const Exit done = [&] {
    DeviceLink link;
    link.SetTrace(trace.get());
    const auto greeting = ConnectTo(link, request->port, console);
    if (!greeting) return greeting.error();
    say_stopping = plan->command != CommandKind::kCapture;
    return Carry(*plan, link, *greeting, console, signals.token(), *midi);
  }();
  *midi = MidiPorts{};  // closed here, within their time limit, before Finish looks
  return Finish(static_cast<int>(done));
}
