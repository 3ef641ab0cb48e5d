#include "midi/midi_output.h"

#include "midi/backend/rtmidi_backend.h"

namespace pelikor::midi {

struct MidiOutput::Impl {
  backend::ErrorTrap trap;  // outlives out, whose callback points at it
  std::unique_ptr<RtMidiOut> out;
  MidiApi api = MidiApi::kAlsa;
  std::string server;  // the JACK server it is on
  std::string name;
};

MidiOutput::MidiOutput(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}

MidiOutput::~MidiOutput() { backend::Close(std::move(impl_->out), impl_->api, impl_->server); }

const std::string& MidiOutput::name() const { return impl_->name; }

Opened<MidiOutput> MidiOutput::Open(MidiApi api, std::string_view port) {
  auto impl = std::make_unique<Impl>();
  impl->api = api;
  impl->server = backend::JackServer();
  std::string detail;
  impl->out = backend::MakeOut(api, impl->trap, detail);
  if (!impl->out) return {nullptr, {MidiErrc::kNoSystem, std::string(port), detail}};
  MidiError error = backend::ConnectPort(*impl->out, impl->api, impl->trap, port, "vystup", impl->name);
  if (!error.ok()) return {nullptr, std::move(error)};
  return {std::unique_ptr<MidiOutput>(new MidiOutput(std::move(impl))), {}};
}

MidiError MidiOutput::Send(std::span<const std::uint8_t> message) {
  MidiError error{MidiErrc::kNone, impl_->name, {}};
  if (message.empty()) {
    error.code = MidiErrc::kSendFailed;
    error.detail = "empty message";
    return error;
  }
  (void)impl_->trap.Take();
  try {
    impl_->out->sendMessage(message.data(), message.size());
  } catch (const std::exception& e) {
    error.code = MidiErrc::kSendFailed;
    error.detail = e.what();
  }
  if (auto caught = impl_->trap.Take(); caught && error.ok()) {
    error.code = MidiErrc::kSendFailed;
    error.detail = *caught;
  }
  return error;
}

}  // namespace pelikor::midi
