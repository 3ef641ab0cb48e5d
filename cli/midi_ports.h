#pragma once
// The companion's MIDI ports: the list midi-ports prints, and the port that
// send or capture uses. Only those commands open MIDI at all, so the rest of
// the companion works where no MIDI system runs.

#include <memory>
#include <stop_token>

#include "cli/arguments.h"
#include "cli/console.h"
#include "cli/plan.h"
#include "core/result.h"
#include "midi/midi_input.h"
#include "midi/midi_output.h"
#include "midi/midi_system.h"

namespace pelikor::cli {

struct MidiPorts {
  std::unique_ptr<midi::MidiOutput> output;  // send
  std::unique_ptr<midi::MidiInput> input;    // capture: what arrives from the moment it opens waits
  std::unique_ptr<midi::MidiOutput> request_to;  // capture --request: where the request goes
};

// midi-ports: which system is in use, then its outputs and its inputs, each
// numbered as --midi takes them. kDevice, said, without a MIDI system or
// when it does not answer in time; kStopped, said, on stop.
[[nodiscard]] Exit ListMidiPorts(midi::MidiApiChoice choice, Console& console, std::stop_token stop = {});

// The port plan's command uses (none for a command without MIDI), opened
// before the device is touched; kDevice, with the reason said, when the MIDI
// system or the port is not there or does not answer in time; kStopped on
// stop. stop also ends the ports' later waits (sending, closing).
[[nodiscard]] Result<MidiPorts, Exit> OpenMidiPorts(const Plan& plan, Console& console, std::stop_token stop = {});

}  // namespace pelikor::cli
