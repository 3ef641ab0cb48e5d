/*
 * Opens the MIDI system for the commands that need it and turns each MIDI error into a printed
 * sentence and an exit code. Both entry points open the system first, then list or open its ports,
 * and report through the same Failure, so an error is said where it is met and the caller has only
 * the code to pass on.
 */
#include "cli/midi_ports.h"

#include <string>
#include <vector>

#include "cli/cli_messages.h"
#include "wording/format.h"
#include "wording/midi_text.h"

namespace pelikor::cli {

using wording::Format;

namespace {

// The system's own name, the same in any language.
const char* SystemName(midi::MidiApi api) { return api == midi::MidiApi::kAlsa ? "ALSA" : "JACK"; }

// Numbering starts again from 0 under each heading, so an output and an input can share a number.
void ListPorts(std::string_view heading, const std::vector<std::string>& names, Console& console) {
  console.Out(heading);
  if (names.empty()) console.Out(msg::kMidiNoPorts);
  for (std::size_t i = 0; i < names.size(); ++i) console.Out(Format(msg::kMidiPortLine, i, names[i]));
}

// Only a stop gives kStopped; any other MIDI error ends as kDevice.
Exit Failure(const midi::MidiError& e, Console& console) {
  console.Err(wording::MidiErrorText(e));
  return e.code == midi::MidiErrc::kStopped ? Exit::kStopped : Exit::kDevice;
}

}  // namespace

Exit ListMidiPorts(midi::MidiApiChoice choice, Console& console, std::stop_token stop) {
  const auto opening = midi::MidiSystem::Open(choice, stop);
  if (!opening) return Failure(opening.error(), console);
  const midi::MidiSystem& system = *opening;
  const midi::PortLists lists = system.Ports();
  if (!lists.error.ok()) return Failure(lists.error, console);
  console.Out(Format(msg::kMidiSystem, SystemName(system.api())));
  ListPorts(msg::kMidiOutputs, lists.outputs, console);
  ListPorts(msg::kMidiInputs, lists.inputs, console);
  return Exit::kDone;
}

Result<MidiPorts, Exit> OpenMidiPorts(const Plan& plan, Console& console, std::stop_token stop) {
  MidiPorts ports;
  // Empty ports count as success here, so main can call this without looking at the command first.
  if (plan.command != CommandKind::kSend && plan.command != CommandKind::kCapture) return ports;
  const auto opening = midi::MidiSystem::Open(plan.midi_system, stop);
  if (!opening) return Fail(Failure(opening.error(), console));
  if (plan.command == CommandKind::kSend) {
    auto opened = opening->OpenOutput(plan.midi);
    if (!opened) return Fail(Failure(opened.error(), console));
    ports.output = std::move(*opened);
    return ports;
  }
  // The input first: listening before the request goes out.
  auto opened = opening->OpenInput(plan.midi);
  if (!opened) return Fail(Failure(opened.error(), console));
  ports.input = std::move(*opened);
  if (!plan.request.empty()) {
    auto to = opening->OpenOutput(plan.to);
    // Returning here destroys ports, and with it the input opened above.
    if (!to) return Fail(Failure(to.error(), console));
    ports.request_to = std::move(*to);
  }
  return ports;
}

}  // namespace pelikor::cli
