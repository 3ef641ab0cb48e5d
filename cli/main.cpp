// pelikor-cli: one slot, a whole-device backup and restore, a wire trace, and
// a slot's message to and from MIDI, over the same device link and slot
// operations as the window.

#include <atomic>
#include <memory>
#include <string>
#include <vector>

#include "cli/arguments.h"
#include "cli/cli_messages.h"
#include "cli/companion.h"
#include "cli/console.h"
#include "cli/midi_ports.h"
#include "cli/plan.h"
#include "cli/serial_ports.h"
#include "cli/stop_signals.h"
#include "cli/terminal.h"
#include "wording/messages.h"
#include "cli/trace_printer.h"

int main(int argc, char** argv) {
  using namespace pelikor;
  using namespace pelikor::cli;
  PrepareConsole();
  StdConsole console;
  // A capture's wait ends at once and says so itself.
  std::atomic<bool> say_stopping{true};
  // Before any other thread exists, so that none of them takes the signals.
  StopSignals signals([&] {
    if (say_stopping) console.Err(wording::msg::kStopping);
  });

  const auto request = ParseArguments(Utf8Arguments(argc, argv), console);
  if (!request) return static_cast<int>(request.error());
  // Everything the user gave is checked before the port is touched.
  const auto plan = MakePlan(*request);
  if (!plan) {
    console.Err(plan.error());
    return static_cast<int>(Exit::kUsage);
  }
  if (plan->command == CommandKind::kMidiPorts) return static_cast<int>(ListMidiPorts(plan->midi_system, console));
  if (plan->command == CommandKind::kPorts) {
    const auto source = CompanionPortSource(console);
    if (!source) return static_cast<int>(Exit::kDevice);
    return static_cast<int>(ListSerialPorts(*source, {request->json, request->probe, {}}, console));
  }
  if (const auto refused = CheckTarget(*plan, console)) return static_cast<int>(*refused);
  say_stopping = plan->command != CommandKind::kCapture;
  // MIDI first: a missing MIDI system or port fails before the device is touched.
  const auto midi = OpenMidiPorts(*plan, console);
  if (!midi) return static_cast<int>(midi.error());

  std::unique_ptr<TracePrinter> trace = request->trace ? std::make_unique<TracePrinter>() : nullptr;
  DeviceLink link;
  link.SetTrace(trace.get());
  const auto greeting = ConnectTo(link, request->port, console);
  if (!greeting) return static_cast<int>(greeting.error());
  return static_cast<int>(Carry(*plan, link, *greeting, console, signals.token(), *midi));
}
