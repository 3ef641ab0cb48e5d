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

void ListPorts(std::string_view heading, const std::vector<std::string>& names, Console& console) {
  console.Out(heading);
  if (names.empty()) console.Out(msg::kMidiNoPorts);
  for (std::size_t i = 0; i < names.size(); ++i) console.Out(Format(msg::kMidiPortLine, i, names[i]));
}

}  // namespace

Exit ListMidiPorts(midi::MidiApiChoice choice, Console& console) {
  const auto opening = midi::MidiSystem::Open(choice);
  if (!opening.system) {
    console.Err(wording::MidiErrorText(opening.error));
    return Exit::kDevice;
  }
  const midi::MidiSystem& system = *opening.system;
  console.Out(Format(msg::kMidiSystem, SystemName(system.api())));
  ListPorts(msg::kMidiOutputs, system.OutputPorts(), console);
  ListPorts(msg::kMidiInputs, system.InputPorts(), console);
  return Exit::kDone;
}

Result<MidiPorts, Exit> OpenMidiPorts(const Plan& plan, Console& console) {
  MidiPorts ports;
  if (plan.command != CommandKind::kSend && plan.command != CommandKind::kCapture) return ports;
  const auto opening = midi::MidiSystem::Open(plan.midi_system);
  if (!opening.system) {
    console.Err(wording::MidiErrorText(opening.error));
    return Fail(Exit::kDevice);
  }
  midi::MidiError error;
  if (plan.command == CommandKind::kSend) {
    auto opened = opening.system->OpenOutput(plan.midi);
    ports.output = std::move(opened.port);
    error = std::move(opened.error);
  } else {
    auto opened = opening.system->OpenInput(plan.midi);
    ports.input = std::move(opened.port);
    error = std::move(opened.error);
  }
  if (!error.ok()) {
    console.Err(wording::MidiErrorText(error));
    return Fail(Exit::kDevice);
  }
  return ports;
}

}  // namespace pelikor::cli
