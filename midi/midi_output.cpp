/*
 * Sends whole messages to one port over ALSA, through RtMidi, or over JACK, and reports whether
 * each was handed over. Open fills one of the two handles in Impl, and Send picks its path by
 * testing the JACK one. On ALSA the send is a direct call whose errors come as an exception or
 * through the trap. On JACK the message is queued for the server's cycle, and the caller polls the
 * endpoint's counters until a cycle that must have taken it has ended.
 */
#include "midi/midi_output.h"

#include <chrono>
#include <thread>

#include "midi/backend/bounded_call.h"
#include "midi/backend/jack_endpoint.h"
#include "midi/backend/rtmidi_backend.h"

namespace pelikor::midi {
namespace {

// A cycle is a few milliseconds; a server that runs none in this long has stopped.
constexpr auto kHandOverLimit = std::chrono::seconds(2);

}  // namespace

struct MidiOutput::Impl {
  backend::ErrorTrap trap;  // outlives out, whose callback points at it
  std::unique_ptr<RtMidiOut> out;             // ALSA
  std::shared_ptr<backend::JackEndpoint> jack;  // JACK
  std::stop_token stop;
  std::string name;
};

MidiOutput::MidiOutput(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}

MidiOutput::~MidiOutput() { backend::CloseJackPort(std::move(impl_->jack), impl_->stop); }

const std::string& MidiOutput::name() const { return impl_->name; }

Opened<MidiOutput> MidiOutput::Open(MidiApi api, std::string_view port, std::stop_token stop) {
  auto impl = std::make_unique<Impl>();
  impl->stop = stop;
  if (api == MidiApi::kJack) {
    // The lambda owns its copy of the port text, because a call given up at the limit may still be
    // running after this function has returned.
    auto opened = backend::RunBounded(
        [server = backend::JackServer(), text = std::string(port)] {
          return backend::OpenJackPort(server, text, "vystup", {});
        },
        backend::kOpenLimit, stop);
    if (!opened.value) {
      MidiError e{opened.end == backend::CallEnd::kStopped ? MidiErrc::kStopped : MidiErrc::kNoAnswer,
                  std::string(port), "the JACK server did not answer in time", MidiApiChoice::kJack, {}};
      return Fail(std::move(e));
    }
    // The call answered in time but may have answered with a refusal: a null endpoint, and an
    // error that is passed on unchanged.
    if (!opened.value->endpoint) return Fail(std::move(opened.value->error));
    impl->jack = std::move(opened.value->endpoint);
    impl->name = std::move(opened.value->name);
    return std::unique_ptr<MidiOutput>(new MidiOutput(std::move(impl)));
  }
  std::string detail;
  impl->out = backend::MakeOut(api, impl->trap, detail);
  if (!impl->out) return Fail(MidiError{MidiErrc::kNoSystem, std::string(port), detail, MidiApiChoice::kAlsa, {}});
  MidiError error = backend::ConnectPort(*impl->out, impl->trap, port, "vystup", impl->name);
  if (!error.ok()) return Fail(std::move(error));
  return std::unique_ptr<MidiOutput>(new MidiOutput(std::move(impl)));
}

namespace {

MidiError HandOverJack(backend::JackEndpoint& jack, std::span<const std::uint8_t> message, std::stop_token stop,
                       MidiError error) {
  // Both counters are read before the message is queued, so a rise seen after the wait includes
  // this message's own loss. Read later, they might already contain it, and the loss would pass
  // for success.
  const std::uint64_t dropped = jack.dropped();
  const std::uint64_t uncarried = jack.uncarried();
  if (jack.shut_down() || !jack.Queue(message)) {
    error.code = jack.shut_down() ? MidiErrc::kGone : MidiErrc::kSendFailed;
    error.detail = jack.shut_down() ? "the JACK server shut down" : "the queue is full";
    return error;
  }
  // The cycle that ends the count after this one may have begun before the
  // message was queued; the one after it began later, and took it.
  const std::uint64_t from = jack.cycles() + 2;
  const auto until = std::chrono::steady_clock::now() + kHandOverLimit;
  // If cycles() gave 10 after queuing, from is 12: the cycle that brings the count to 11 may have
  // missed the message, the one that brings it to 12 has not.
  while (jack.cycles() < from) {
    if (jack.shut_down()) {
      error.code = MidiErrc::kGone;
      error.detail = "the JACK server shut down before the message left";
      return error;
    }
    if (stop.stop_requested()) {
      error.code = MidiErrc::kStopped;
      return error;
    }
    if (std::chrono::steady_clock::now() >= until) {
      error.code = MidiErrc::kNoAnswer;
      error.detail = "the JACK server ran no cycle";
      return error;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  if (jack.dropped() != dropped) {
    error.code = MidiErrc::kSendFailed;
    error.detail = "the port's buffer was full";
  } else if (jack.uncarried() != uncarried) {
    // A connection missing in that cycle may be back by now: only the
    // cycle's own graph tells whether the message reached the target.
    error.code = MidiErrc::kUnconfirmed;
    error.detail = "the port was not connected to its target in the cycle that took the message out";
  }
  return error;
}

}  // namespace

MidiError MidiOutput::Send(std::span<const std::uint8_t> message) {
  // Starts as success; the failure paths here and in HandOverJack only fill in code and detail.
  MidiError error{MidiErrc::kNone, impl_->name, {}, MidiApiChoice::kAuto, {}};
  if (message.empty()) {
    error.code = MidiErrc::kSendFailed;
    error.detail = "empty message";
    return error;
  }
  if (impl_->jack) return HandOverJack(*impl_->jack, message, impl_->stop, std::move(error));
  (void)impl_->trap.Take();
  try {
    impl_->out->sendMessage(message.data(), message.size());
  } catch (const std::exception& e) {
    error.code = MidiErrc::kSendFailed;
    error.detail = e.what();
  }
  // An exception's own text wins over the trap's. The trap was emptied before the send, so an
  // error left from earlier is not blamed on this message.
  if (auto caught = impl_->trap.Take(); caught && error.ok()) {
    error.code = MidiErrc::kSendFailed;
    error.detail = *caught;
  }
  return error;
}

}  // namespace pelikor::midi
