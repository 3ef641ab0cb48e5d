#pragma once
// The MIDI system Pelikor talks through: the ALSA sequencer, or a JACK server
// where ALSA is missing. Lists ports and opens them.
//
// Cheap to open and to copy: it only records which system answered, so a
// window may open it afresh each time it shows ports. Each listing and each
// open port is a client of its own on that system. Calls wait only as long as
// the MIDI system takes to answer (milliseconds when it runs).

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "midi/midi_error.h"
#include "midi/midi_input.h"
#include "midi/midi_output.h"

namespace pelikor::midi {

enum class MidiApiChoice {
  kAuto,  // ALSA when its sequencer opens, otherwise JACK when a server runs
  kAlsa,
  kJack,  // the server JACK_DEFAULT_SERVER names, or the default one
};

struct SystemOpening;

class MidiSystem {
 public:
  // The chosen system; kNoSystem when it (with kAuto: neither) answers.
  // Never starts a JACK server.
  [[nodiscard]] static SystemOpening Open(MidiApiChoice choice = MidiApiChoice::kAuto);

  [[nodiscard]] MidiApi api() const { return api_; }

  // Ports a message can be sent to, and ports messages can come from, with
  // their names as the system shows them, in its order; a port's number is
  // its place here, from 0. Empty when there are none or the system has
  // gone away since Open.
  [[nodiscard]] std::vector<std::string> OutputPorts() const;
  [[nodiscard]] std::vector<std::string> InputPorts() const;

  // Opens the port that `port` names (see ChoosePort: a whole name, a number
  // from the list, or part of exactly one name). On failure kNoSuchPort,
  // kAmbiguousPort or kOpenFailed, with error.port = port.
  [[nodiscard]] Opened<MidiOutput> OpenOutput(std::string_view port) const;
  [[nodiscard]] Opened<MidiInput> OpenInput(std::string_view port) const;

 private:
  explicit MidiSystem(MidiApi api) : api_(api) {}
  MidiApi api_;
};

struct SystemOpening {
  std::optional<MidiSystem> system;  // empty exactly when error is set (kNoSystem)
  MidiError error;
};

}  // namespace pelikor::midi
