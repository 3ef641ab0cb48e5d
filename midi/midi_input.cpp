#include "midi/midi_input.h"

#include <algorithm>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <vector>

#include "midi/backend/rtmidi_backend.h"
#include "midi/sysex_assembler.h"

namespace pelikor::midi {
namespace {

constexpr std::size_t kPendingBytesLimit = 1 << 20;
// Far enough ahead to mean "no timeout" without overflowing the clock.
constexpr std::chrono::hours kLongestWait{24 * 365};

}  // namespace

struct MidiInput::Impl {
  // Runs on RtMidi's input thread (on JACK, the server's process thread):
  // only queues the piece, the lock is held briefly.
  static void Arrived(double, std::vector<unsigned char>* message, void* self) {
    auto* impl = static_cast<Impl*>(self);
    if (message == nullptr || message->empty()) return;
    {
      std::lock_guard lock(impl->mutex);
      impl->pending_bytes += message->size();
      impl->pending.emplace_back(message->begin(), message->end());
      while (impl->pending_bytes > kPendingBytesLimit && impl->pending.size() > 1) {
        impl->pending_bytes -= impl->pending.front().size();
        impl->pending.pop_front();
      }
    }
    impl->arrived.notify_all();
  }

  std::mutex mutex;
  std::condition_variable_any arrived;
  std::deque<std::vector<std::uint8_t>> pending;
  std::size_t pending_bytes = 0;
  std::optional<SysexAssembler> assembler;  // only Capture's thread touches it

  backend::ErrorTrap trap;
  MidiApi api = MidiApi::kAlsa;
  std::string server;  // the JACK server it is on
  std::string name;
  std::unique_ptr<RtMidiIn> in;  // last: closed before what its callback uses goes
};

MidiInput::MidiInput(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}

MidiInput::~MidiInput() {
  // Before the rest of impl_ goes: its callback fills impl_'s queue.
  backend::Close(std::move(impl_->in), impl_->api, impl_->server);
}

const std::string& MidiInput::name() const { return impl_->name; }

Opened<MidiInput> MidiInput::Open(MidiApi api, std::string_view port) {
  auto impl = std::make_unique<Impl>();
  impl->api = api;
  impl->server = backend::JackServer();
  std::string detail;
  impl->in = backend::MakeIn(api, impl->trap, detail);
  if (!impl->in) return {nullptr, {MidiErrc::kNoSystem, std::string(port), detail}};
  // Set before the port opens, so that nothing goes to RtMidi's own queue.
  impl->in->setCallback(&Impl::Arrived, impl.get());
  impl->in->ignoreTypes(false, true, true);
  MidiError error = backend::ConnectPort(*impl->in, impl->api, impl->trap, port, "vstup", impl->name);
  if (!error.ok()) return {nullptr, std::move(error)};
  return {std::unique_ptr<MidiInput>(new MidiInput(std::move(impl))), {}};
}

void MidiInput::DiscardPending() {
  std::lock_guard lock(impl_->mutex);
  impl_->pending.clear();
  impl_->pending_bytes = 0;
  impl_->assembler.reset();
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

  std::unique_lock lock(impl_->mutex);
  for (;;) {
    while (!impl_->pending.empty()) {
      std::vector<std::uint8_t> piece = std::move(impl_->pending.front());
      impl_->pending.pop_front();
      impl_->pending_bytes -= piece.size();
      lock.unlock();
      assembler->Feed(piece);
      if (auto r = assembler->Next()) return *r;
      lock.lock();
    }
    if (stop.stop_requested()) {
      ended.status = CaptureStatus::kStopped;
      return ended;
    }
    if (std::chrono::steady_clock::now() >= deadline) {
      lock.unlock();
      if (timeout) {
        assembler->EndOfInput();
        if (auto r = assembler->Next()) return *r;
      }
      ended.status = CaptureStatus::kTimedOut;
      return ended;
    }
    impl_->arrived.wait_until(lock, stop, deadline, [&] { return !impl_->pending.empty(); });
  }
}

}  // namespace pelikor::midi
