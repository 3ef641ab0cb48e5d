// Soak of MIDI sends while another program flaps the connection: a JACK
// server of its own (dummy driver), a receiver, and a client that
// disconnects Pelikor's output from the receiver and connects it again
// 0-10 ms later, over and over. Counts every send said to have been handed
// over that the receiver never got (a false claim), those not confirmed, and
// how long each took. Then, without flapping, the start-to-start gaps of a
// batch at an interval, in the server's frames. Not part of the tests.
//
//   build/bin/midi_flap_soak [RUNS] [BATCH]
//
// RUNS (200) opens a port for each message as `pelikor-cli send P` and the
// window's Ctrl+M do; BATCH (200) sends that many through one port at
// interval 0, as `send 0-63 --interval 0` does.

#include <jack/jack.h>
#include <jack/midiport.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <set>
#include <string>
#include <vector>

#include "midi/batch_sender.h"
#include "midi/midi_system.h"
#include "tests/midi/graph_changers.h"
#include "tests/midi/midi_peer.h"
#include "tests/support/jack_server.h"

namespace {

using namespace pelikor::midi;
using testing::MidiPeer;
using Bytes = std::vector<std::uint8_t>;
using Clock = std::chrono::steady_clock;

Bytes Numbered(int i) {
  return {0xF0, 0x7D, static_cast<std::uint8_t>(i >> 7 & 0x7F), static_cast<std::uint8_t>(i & 0x7F), 0xF7};
}

struct Tally {
  int said_sent = 0, unconfirmed = 0, not_opened = 0, other = 0;
  std::set<Bytes> claimed;
  std::vector<double> ms;
};

// What arrived, waiting for every claimed one at most 10 s each.
int FalseClaims(MidiPeer& peer, const std::set<Bytes>& claimed, std::set<Bytes>& arrived) {
  while (!std::includes(arrived.begin(), arrived.end(), claimed.begin(), claimed.end()))
    if (auto m = peer.Receive(std::chrono::seconds(10))) arrived.insert(*m); else break;
  int lost = 0;
  for (const Bytes& c : claimed) lost += arrived.count(c) == 0;
  return lost;
}

void Count(Tally& t, const MidiError& e, const Bytes& message) {
  if (e.ok()) {
    ++t.said_sent;
    t.claimed.insert(message);
  } else if (e.code == MidiErrc::kUnconfirmed) {
    ++t.unconfirmed;
  } else {
    ++t.other;
    std::printf("  failed: code %d, %s\n", static_cast<int>(e.code), e.detail.c_str());
  }
}

void Report(const char* what, int total, const Tally& t, int lost) {
  std::vector<double> ms = t.ms;
  std::sort(ms.begin(), ms.end());
  const auto at = [&](double q) { return ms.empty() ? 0.0 : ms[static_cast<std::size_t>(q * (ms.size() - 1))]; };
  std::printf("%s: %d; said sent %d (arrived %d, false claims %d); nepotvrzeno %d; open failed %d; other %d; "
              "ms per send median %.1f, 95%% %.1f, max %.1f\n",
              what, total, t.said_sent, t.said_sent - lost, lost, t.unconfirmed, t.not_opened, t.other, at(0.5),
              at(0.95), at(1.0));
}

// A receiver that notes the frame time of each message's cycle.
class FrameClock {
 public:
  FrameClock() {
    jack_status_t status{};
    handle_ = jack_client_open("timed", JackNoStartServer, &status);
    if (handle_ == nullptr) return;
    port_ = jack_port_register(handle_, "in", JACK_DEFAULT_MIDI_TYPE, JackPortIsInput, 0);
    if (port_ != nullptr) {
      jack_set_process_callback(handle_, &FrameClock::Process, this);
      jack_activate(handle_);
    }
  }
  ~FrameClock() {
    if (handle_ != nullptr) jack_client_close(handle_);
  }
  std::vector<jack_nframes_t> Wait(std::size_t count) {
    const auto until = Clock::now() + std::chrono::seconds(20);
    while (Clock::now() < until) {
      {
        std::lock_guard lock(mutex_);
        if (times_.size() >= count) return times_;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    std::lock_guard lock(mutex_);
    return times_;
  }
  jack_nframes_t rate() const { return jack_get_sample_rate(handle_); }
  jack_nframes_t period() const { return jack_get_buffer_size(handle_); }

 private:
  static int Process(jack_nframes_t frames, void* self) {
    auto* c = static_cast<FrameClock*>(self);
    const std::uint32_t count = jack_midi_get_event_count(jack_port_get_buffer(c->port_, frames));
    if (count == 0) return 0;
    std::lock_guard lock(c->mutex_);
    for (std::uint32_t i = 0; i < count; ++i) c->times_.push_back(jack_last_frame_time(c->handle_));
    return 0;
  }
  jack_client_t* handle_ = nullptr;
  jack_port_t* port_ = nullptr;
  std::mutex mutex_;
  std::vector<jack_nframes_t> times_;
};

}  // namespace

int main(int argc, char** argv) {
  const int runs = argc > 1 ? std::atoi(argv[1]) : 200;
  const int batch = argc > 2 ? std::atoi(argv[2]) : 200;
  std::string error;
  auto server = testing::JackServer::Start(error);
  if (!server) {
    std::fprintf(stderr, "no JACK server: %s\n", error.c_str());
    return 1;
  }
  auto opening = MidiSystem::Open(MidiApiChoice::kJack);
  if (!opening) {
    std::fprintf(stderr, "no JACK system: %s\n", opening.error().detail.c_str());
    return 1;
  }
  const MidiSystem& system = *opening;
  MidiPeer peer;
  if (!peer.failure().empty()) {
    std::fprintf(stderr, "%s\n", peer.failure().c_str());
    return 1;
  }
  std::set<Bytes> arrived;
  int lost_runs = 0, lost_batch = 0;
  Tally each, one;
  {
    testing::ConnectionFlapper flapper(MidiPeer::kReceives);
    for (int i = 0; i < runs; ++i) {
      const Bytes message = Numbered(i);
      const auto start = Clock::now();
      auto opened = system.OpenOutput(MidiPeer::kReceives);
      if (!opened) {
        ++each.not_opened;
        continue;
      }
      const auto outcome = SendBatch(**opened, std::vector<Bytes>{message}, std::chrono::milliseconds(0), {});
      each.ms.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
      Count(each, outcome.error, message);
    }
    lost_runs = FalseClaims(peer, each.claimed, arrived);

    auto opened = system.OpenOutput(MidiPeer::kReceives);
    if (opened) {
      for (int i = 0; i < batch; ++i) {
        const Bytes message = Numbered(10'000 + i);
        const auto start = Clock::now();
        Count(one, (*opened)->Send(message), message);
        one.ms.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
      }
      lost_batch = FalseClaims(peer, one.claimed, arrived);
    } else {
      one.not_opened = 1;
    }
    std::printf("flaps: %d\n", flapper.flaps());
  }
  Report("runs, each its own port", runs, each, lost_runs);
  Report("one port, sends back to back", batch, one, lost_batch);

  // Pacing, no flapping: 11 messages at 100 ms.
  FrameClock clock;
  auto timed = system.OpenOutput("timed:in");
  if (timed) {
    std::vector<Bytes> messages;
    for (int i = 0; i < 11; ++i) messages.push_back(Numbered(i));
    (void)SendBatch(**timed, messages, std::chrono::milliseconds(100), {});
    const auto times = clock.Wait(messages.size());
    if (times.size() == messages.size()) {
      std::vector<double> gaps;
      for (std::size_t i = 1; i < times.size(); ++i) gaps.push_back(1000.0 * (times[i] - times[i - 1]) / clock.rate());
      const double mean = 1000.0 * (times.back() - times.front()) / clock.rate() / (times.size() - 1);
      std::printf("--interval 100: gaps start to start (ms, period %.1f ms): mean %.1f, min %.1f, max %.1f\n",
                  1000.0 * clock.period() / clock.rate(), mean, *std::min_element(gaps.begin(), gaps.end()),
                  *std::max_element(gaps.begin(), gaps.end()));
    }
  }
  return lost_runs + lost_batch == 0 ? 0 : 2;
}
