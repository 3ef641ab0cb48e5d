#include "midi/midi_system.h"

#include "midi/backend/rtmidi_backend.h"

namespace pelikor::midi {
namespace {

template <typename T>
std::vector<std::string> List(MidiApi api) {
  backend::ErrorTrap trap;
  std::string detail;
  auto m = [&] {
    if constexpr (std::is_same_v<T, RtMidiOut>) return backend::MakeOut(api, trap, detail);
    else return backend::MakeIn(api, trap, detail);
  }();
  if (!m) return {};
  return backend::PortNames(*m, trap);
}

}  // namespace

SystemOpening MidiSystem::Open(MidiApiChoice choice) {
  SystemOpening opening;
  const bool alsa = choice != MidiApiChoice::kJack && backend::AlsaUsable();
  if (alsa) {
    opening.system = MidiSystem(MidiApi::kAlsa);
  } else if (choice != MidiApiChoice::kAlsa && backend::JackRunning()) {
    opening.system = MidiSystem(MidiApi::kJack);
  } else {
    opening.error.code = MidiErrc::kNoSystem;
    opening.error.detail = choice == MidiApiChoice::kAlsa   ? "the ALSA sequencer does not open"
                           : choice == MidiApiChoice::kJack ? "no JACK server runs"
                                                            : "neither the ALSA sequencer opens nor a JACK server runs";
  }
  return opening;
}

std::vector<std::string> MidiSystem::OutputPorts() const { return List<RtMidiOut>(api_); }

std::vector<std::string> MidiSystem::InputPorts() const { return List<RtMidiIn>(api_); }

Opened<MidiOutput> MidiSystem::OpenOutput(std::string_view port) const { return MidiOutput::Open(api_, port); }

Opened<MidiInput> MidiSystem::OpenInput(std::string_view port) const { return MidiInput::Open(api_, port); }

}  // namespace pelikor::midi
