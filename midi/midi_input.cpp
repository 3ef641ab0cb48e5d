#include "midi/midi_input.h"

#include <algorithm>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <vector>

#include "midi/backend/bounded_call.h"
#include "midi/backend/jack_endpoint.h"
#include "midi/backend/rtmidi_backend.h"
#include "midi/sysex_assembler.h"

namespace pelikor::midi {
namespace {

constexpr std::size_t kPendingBytesLimit = 1 << 20;
// Far enough ahead to mean "no timeout" without overflowing the clock.
constexpr std::chrono::hours kLongestWait{24 * 365};
// How often a wait looks whether its JACK port or server is still there.
constexpr std::chrono::milliseconds kLookAround{100};

// What has arrived and waits for a Capture. Shared with the MIDI system's
// thread that fills it, which may outlive the port when a close is abandoned.
struct Inbox {
  // On the MIDI system's thread (on JACK, the server's process thread): only
  // queues the piece, the lock is held briefly.
  void Arrived(std::span<const std::uint8_t> piece) {
    if (piece.empty()) return;
    // Clock and active sensing come many times a second and carry nothing here.
    if (piece.size() == 1 && (piece[0] == 0xF8 || piece[0] == 0xFE)) return;
    {
      std::lock_guard lock(mutex);
      pending_bytes += piece.size();
      pending.emplace_back(piece.begin(), piece.end());
      while (pending_bytes > kPendingBytesLimit && pending.size() > 1) {
        pending_bytes -= pending.front().size();
        pending.pop_front();
      }
    }
    arrived.notify_all();
  }

  std::mutex mutex;
  std::condition_variable_any arrived;
  std::deque<std::vector<std::uint8_t>> pending;
  std::size_t pending_bytes = 0;
};

}  // namespace

struct MidiInput::Impl {
  static void FromRtMidi(double, std::vector<unsigned char>* message, void* self) {
    if (message != nullptr) static_cast<Inbox*>(self)->Arrived(*message);
  }

  std::shared_ptr<Inbox> inbox = std::make_shared<Inbox>();
  std::optional<SysexAssembler> assembler;  // only Capture's thread touches it
  std::stop_token stop;
  std::string name;
  std::shared_ptr<backend::JackEndpoint> jack;  // JACK
  backend::ErrorTrap trap;
  std::unique_ptr<RtMidiIn> in;  // ALSA; last: closed before what its callback uses goes
};

MidiInput::MidiInput(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}

MidiInput::~MidiInput() {
  backend::CloseJackPort(std::move(impl_->jack), impl_->stop);
  impl_->in.reset();  // before the rest of impl_ goes: its callback fills the inbox
}

const std::string& MidiInput::name() const { return impl_->name; }

Opened<MidiInput> MidiInput::Open(MidiApi api, std::string_view port, std::stop_token stop) {
  auto impl = std::make_unique<Impl>();
  impl->stop = stop;
  if (api == MidiApi::kJack) {
    auto opened = backend::RunBounded(
        [server = backend::JackServer(), text = std::string(port), inbox = impl->inbox] {
          return backend::OpenJackPort(server, text, "vstup",
                                       [inbox](std::span<const std::uint8_t> piece) { inbox->Arrived(piece); });
        },
        backend::kOpenLimit, stop);
    if (!opened.value) {
      MidiError e{opened.end == backend::CallEnd::kStopped ? MidiErrc::kStopped : MidiErrc::kNoAnswer,
                  std::string(port), "the JACK server did not answer in time", MidiApiChoice::kJack, {}};
      return Fail(std::move(e));
    }
    if (!opened.value->endpoint) return Fail(std::move(opened.value->error));
    impl->jack = std::move(opened.value->endpoint);
    impl->name = std::move(opened.value->name);
    return std::unique_ptr<MidiInput>(new MidiInput(std::move(impl)));
  }
  std::string detail;
  impl->in = backend::MakeIn(api, impl->trap, detail);
  if (!impl->in) return Fail(MidiError{MidiErrc::kNoSystem, std::string(port), detail, MidiApiChoice::kAlsa, {}});
  // Set before the port opens, so that nothing goes to RtMidi's own queue.
  impl->in->setCallback(&Impl::FromRtMidi, impl->inbox.get());
  impl->in->ignoreTypes(false, true, true);
  MidiError error = backend::ConnectPort(*impl->in, impl->trap, port, "vstup", impl->name);
  if (!error.ok()) return Fail(std::move(error));
  return std::unique_ptr<MidiInput>(new MidiInput(std::move(impl)));
}

void MidiInput::DiscardPending() {
  Inbox& inbox = *impl_->inbox;
  std::lock_guard lock(inbox.mutex);
  inbox.pending.clear();
  inbox.pending_bytes = 0;
  impl_->assembler.reset();
}

bool MidiInput::gone() const {
  const auto& jack = impl_->jack;
  return jack && (jack->shut_down() || !jack->connected());
}

std::optional<std::vector<std::uint8_t>> MidiInput::NextPiece(std::chrono::milliseconds wait, std::stop_token stop) {
  Inbox& inbox = *impl_->inbox;
  std::unique_lock lock(inbox.mutex);
  if (!inbox.arrived.wait_for(lock, stop, wait, [&] { return !inbox.pending.empty(); })) return std::nullopt;
  std::vector<std::uint8_t> piece = std::move(inbox.pending.front());
  inbox.pending.pop_front();
  inbox.pending_bytes -= piece.size();
  return piece;
}

CaptureResult MidiInput::Capture(std::size_t limit, std::optional<std::chrono::milliseconds> timeout,
                                 std::stop_token stop) {
  auto& assembler = impl_->assembler;
  if (!assembler || assembler->limit() != limit) assembler.emplace(limit);
  if (auto left = assembler->Next()) return *left;

  const auto wait = timeout ? std::clamp<std::chrono::milliseconds>(*timeout, {}, kLongestWait) : kLongestWait;
  const auto deadline = std::chrono::steady_clock::now() + wait;
  CaptureResult ended;
  ended.limit = limit;
  // The input has ended: a message half received is cut short, else `why`.
  const auto end_with = [&](CaptureStatus why) {
    assembler->EndOfInput();
    if (auto r = assembler->Next()) return *r;
    ended.status = why;
    return ended;
  };

  Inbox& inbox = *impl_->inbox;
  std::unique_lock lock(inbox.mutex);
  for (;;) {
    while (!inbox.pending.empty()) {
      std::vector<std::uint8_t> piece = std::move(inbox.pending.front());
      inbox.pending.pop_front();
      inbox.pending_bytes -= piece.size();
      lock.unlock();
      assembler->Feed(piece);
      if (auto r = assembler->Next()) return *r;
      lock.lock();
    }
    if (stop.stop_requested()) {
      ended.status = CaptureStatus::kStopped;
      return ended;
    }
    if (const auto& jack = impl_->jack) {
      // Looked at with nothing left to take: what arrived before it went counts.
      if (jack->shut_down()) return end_with(CaptureStatus::kServerGone);
      if (!jack->connected()) return end_with(CaptureStatus::kPortGone);
    }
    const auto now = std::chrono::steady_clock::now();
    if (now >= deadline) {
      lock.unlock();
      if (timeout) return end_with(CaptureStatus::kTimedOut);
      ended.status = CaptureStatus::kTimedOut;
      return ended;
    }
    const auto until = impl_->jack ? std::min(deadline, now + kLookAround) : deadline;
    inbox.arrived.wait_until(lock, stop, until, [&] { return !inbox.pending.empty(); });
  }
}

}  // namespace pelikor::midi
