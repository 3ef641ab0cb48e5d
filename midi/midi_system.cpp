/*
 * Decides whether ALSA or JACK is used, then lists and opens ports on the one chosen. The object
 * keeps only that choice and the stop token, so each listing asks the system afresh. JACK calls
 * made here go through RunBounded, whose empty value means that no answer came and whose end tells
 * a stop from a timeout.
 */
#include "midi/midi_system.h"

#include "midi/backend/bounded_call.h"
#include "midi/backend/jack_endpoint.h"
#include "midi/backend/rtmidi_backend.h"

namespace pelikor::midi {
namespace {

// Makes a client just for the listing; trap is declared before it and so outlives it. No client
// gives an empty list.
template <typename T>
std::vector<std::string> ListAlsa() {
  backend::ErrorTrap trap;
  std::string detail;
  auto m = [&] {
    if constexpr (std::is_same_v<T, RtMidiOut>) return backend::MakeOut(MidiApi::kAlsa, trap, detail);
    else return backend::MakeIn(MidiApi::kAlsa, trap, detail);
  }();
  if (!m) return {};
  return backend::PortNames(*m, trap);
}

MidiError Unanswered(backend::CallEnd end) {
  MidiError e;
  e.code = end == backend::CallEnd::kStopped ? MidiErrc::kStopped : MidiErrc::kNoAnswer;
  e.detail = end == backend::CallEnd::kStopped ? "stopped" : "the JACK server did not answer in time";
  return e;
}

}  // namespace

int AbandonedMidiCalls() { return backend::AbandonedCalls(); }

SystemOpening MidiSystem::Open(MidiApiChoice choice, std::stop_token stop) {
  // With kAuto, JACK is asked only when ALSA is not usable; kAlsa never gets as far as JACK, and
  // kJack skips this test.
  if (choice != MidiApiChoice::kJack && backend::AlsaUsable()) return MidiSystem(MidiApi::kAlsa, stop);
  if (choice != MidiApiChoice::kAlsa) {
    auto running = backend::RunBounded([server = backend::JackServer()] { return backend::JackRunning(server); },
                                       backend::kOpenLimit, stop);
    // An empty running means no answer; one holding false means the answer was that no server
    // runs, which ends in kNoSystem below.
    if (!running.value) return Fail(Unanswered(running.end));
    if (*running.value) return MidiSystem(MidiApi::kJack, stop);
  }
  MidiError none;
  none.code = MidiErrc::kNoSystem;
  none.asked = choice;
  none.detail = choice == MidiApiChoice::kAlsa   ? "the ALSA sequencer does not open"
                : choice == MidiApiChoice::kJack ? "no JACK server runs"
                                                 : "neither the ALSA sequencer opens nor a JACK server runs";
  return Fail(std::move(none));
}

PortLists MidiSystem::Ports() const {
  PortLists lists;
  if (api_ == MidiApi::kAlsa) {
    lists.outputs = ListAlsa<RtMidiOut>();
    lists.inputs = ListAlsa<RtMidiIn>();
    return lists;
  }
  auto listed =
      backend::RunBounded([server = backend::JackServer()] { return backend::ListJackPorts(server); },
                          backend::kOpenLimit, stop_);
  // Two layers to unwrap: the outer is empty when the call did not finish, the inner when it
  // finished but found no server.
  if (!listed.value) {
    lists.error = Unanswered(listed.end);
  } else if (!*listed.value) {
    lists.error = {MidiErrc::kNoSystem, {}, "no JACK server runs", MidiApiChoice::kJack, {}};
  } else {
    lists.outputs = std::move((*listed.value)->outputs);
    lists.inputs = std::move((*listed.value)->inputs);
  }
  return lists;
}

// Fetches both lists and drops the error, so a failure looks like having no ports.
std::vector<std::string> MidiSystem::OutputPorts() const { return Ports().outputs; }

std::vector<std::string> MidiSystem::InputPorts() const { return Ports().inputs; }

Opened<MidiOutput> MidiSystem::OpenOutput(std::string_view port) const { return MidiOutput::Open(api_, port, stop_); }

Opened<MidiInput> MidiSystem::OpenInput(std::string_view port) const { return MidiInput::Open(api_, port, stop_); }

}  // namespace pelikor::midi
