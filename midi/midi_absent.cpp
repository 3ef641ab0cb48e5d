// The MIDI layer where this build has no MIDI system to offer (Windows:
// no RtMidi for MinGW-w64 here). Every program still starts and works; where
// MIDI is used it says that this build has none (not that a system is down).

#include "midi/midi_input.h"
#include "midi/midi_output.h"
#include "midi/midi_system.h"

namespace pelikor::midi {

namespace {

MidiError None() { return {MidiErrc::kNotBuiltIn, {}, "this build has no MIDI system"}; }

}  // namespace

int AbandonedMidiCalls() { return 0; }
SystemOpening MidiSystem::Open(MidiApiChoice, std::stop_token) { return Fail(None()); }
std::vector<std::string> MidiSystem::OutputPorts() const { return {}; }
std::vector<std::string> MidiSystem::InputPorts() const { return {}; }
PortLists MidiSystem::Ports() const { return {{}, {}, None()}; }
Opened<MidiOutput> MidiSystem::OpenOutput(std::string_view) const { return Fail(None()); }
Opened<MidiInput> MidiSystem::OpenInput(std::string_view) const { return Fail(None()); }

// No port is ever opened, so these are never reached on an object.
struct MidiOutput::Impl {
  std::string name;
};
MidiOutput::MidiOutput(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
MidiOutput::~MidiOutput() = default;
MidiError MidiOutput::Send(std::span<const std::uint8_t>) { return None(); }
const std::string& MidiOutput::name() const { return impl_->name; }
Opened<MidiOutput> MidiOutput::Open(MidiApi, std::string_view, std::stop_token) { return Fail(None()); }

struct MidiInput::Impl {
  std::string name;
};
MidiInput::MidiInput(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
MidiInput::~MidiInput() = default;
CaptureResult MidiInput::Capture(std::size_t limit, std::optional<std::chrono::milliseconds>, std::stop_token) {
  CaptureResult r;
  r.status = CaptureStatus::kStopped;
  r.limit = limit;
  return r;
}
void MidiInput::DiscardPending() {}
const std::string& MidiInput::name() const { return impl_->name; }
std::optional<std::vector<std::uint8_t>> MidiInput::NextPiece(std::chrono::milliseconds, std::stop_token) {
  return std::nullopt;
}
bool MidiInput::gone() const { return true; }
Opened<MidiInput> MidiInput::Open(MidiApi, std::string_view, std::stop_token) { return Fail(None()); }

}  // namespace pelikor::midi
