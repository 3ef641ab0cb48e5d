#pragma once
// The MIDI system Pelikor talks through: the ALSA sequencer, or a JACK server
// where ALSA is missing. Lists ports and opens them.
//
// Cheap to open and to copy: it only records which system answered, so a
// window may open it afresh each time it shows ports. Each listing and each
// open port is a client of its own on that system. Every call that talks to
// JACK has a time limit (5 s for an open or a listing, 2 s for a close; a
// running server answers in milliseconds) and ends early, kStopped, when the
// stop given to Open is requested: a stopped (SIGSTOP) server never answers.
// Still, each call blocks its thread up to that limit: a window calls them
// from a worker.

#include <stop_token>
#include <string>
#include <string_view>
#include <vector>

#include "midi/midi_error.h"
#include "midi/midi_input.h"
#include "midi/midi_output.h"

namespace pelikor::midi {

class MidiSystem;
// The system that answered, or why none did.
using SystemOpening = Result<MidiSystem, MidiError>;

// Both lists of ports, or the error that kept them (kNoAnswer, kStopped,
// kNoSystem when the system has gone since Open).
struct PortLists {
  std::vector<std::string> outputs;  // ports a message can be sent to
  std::vector<std::string> inputs;   // ports messages can come from
  MidiError error;
};

class MidiSystem {
 public:
  // The chosen system; kNoSystem when it (with kAuto: neither) is there,
  // kNoAnswer when JACK did not answer in time, kStopped on stop. Never
  // starts a JACK server. stop also ends every later wait of this system's
  // calls and of the ports it opens.
  [[nodiscard]] static SystemOpening Open(MidiApiChoice choice = MidiApiChoice::kAuto, std::stop_token stop = {});

  [[nodiscard]] MidiApi api() const { return api_; }

  // Ports a message can be sent to, and ports messages can come from, with
  // their names as the system shows them, in its order; a port's number is
  // its place here, from 0. Empty when there are none or the system has
  // gone away since Open.
  [[nodiscard]] std::vector<std::string> OutputPorts() const;
  [[nodiscard]] std::vector<std::string> InputPorts() const;
  // Both, in one call to the system, with the error when they could not be had.
  [[nodiscard]] PortLists Ports() const;

  // Opens the port that `port` names (see ChoosePort: a whole name, a number
  // from the list, or part of exactly one name). On failure kNoSuchPort,
  // kAmbiguousPort (both with the candidates), kOpenFailed, kNoAnswer or
  // kStopped, with error.port = port.
  [[nodiscard]] Opened<MidiOutput> OpenOutput(std::string_view port) const;
  [[nodiscard]] Opened<MidiInput> OpenInput(std::string_view port) const;

 private:
  MidiSystem(MidiApi api, std::stop_token stop) : api_(api), stop_(std::move(stop)) {}
  MidiApi api_;
  std::stop_token stop_;
};

// How many MIDI calls this process has left running past their time limit.
// Such a thread may still be inside the MIDI library: a program that has
// any ends with std::_Exit after flushing its output, so that no static
// destructor runs under it.
[[nodiscard]] int AbandonedMidiCalls();

}  // namespace pelikor::midi
