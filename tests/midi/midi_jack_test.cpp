// Pelikor's MIDI layer against a JACK server of the test's own, with a peer
// program on the other end of its ports.

#include <jack/jack.h>
#include <unistd.h>

#include <algorithm>
#include <future>
#include <set>
#include <thread>

#include "wording/messages.h"
#include "wording/midi_text.h"
#include "midi/batch_sender.h"
#include "midi/midi_system.h"
#include "tests/midi/graph_changers.h"
#include "tests/midi/jack_server.h"
#include "tests/midi/midi_peer.h"

namespace pelikor::midi::testing {
namespace {

using namespace std::chrono_literals;
using Bytes = std::vector<std::uint8_t>;

constexpr std::size_t kSlotMessage = 16;
// Long enough for any loaded machine; a passing test never waits it out.
constexpr auto kArrival = 10s;

const Bytes kIdentity{0xF0, 0x7E, 0x7F, 0x06, 0x01, 0xF7};

// Why an open failed, for a failure message; empty when it did not.
template <typename T>
std::string Why(const Result<T, MidiError>& r) {
  return r ? std::string() : wording::MidiErrorText(r.error()) + " " + r.error().detail;
}

class MidiJackTest : public JackTest {
 protected:
  void SetUp() override {
    JackTest::SetUp();
    if (HasFatalFailure()) return;
    auto opening = MidiSystem::Open(MidiApiChoice::kJack);
    ASSERT_TRUE(opening) << Why(opening);
    system.emplace(*opening);
    peer = std::make_unique<MidiPeer>();
    ASSERT_TRUE(peer->failure().empty()) << peer->failure();
  }
  std::unique_ptr<MidiInput> OpenInput() {
    auto opened = system->OpenInput(MidiPeer::kSends);
    EXPECT_TRUE(opened) << Why(opened);
    return opened ? std::move(*opened) : nullptr;
  }
  std::unique_ptr<MidiOutput> OpenOutput(std::string_view port = MidiPeer::kReceives) {
    auto opened = system->OpenOutput(port);
    EXPECT_TRUE(opened) << Why(opened);
    return opened ? std::move(*opened) : nullptr;
  }

  std::optional<MidiSystem> system;
  std::unique_ptr<MidiPeer> peer;  // after the server, so gone before it
};

TEST_F(MidiJackTest, WithoutAnAlsaSequencerTheChoiceFallsBackToJack) {
  if (access("/dev/snd/seq", R_OK | W_OK) == 0) GTEST_SKIP() << "this machine has an ALSA sequencer";
  const auto opening = MidiSystem::Open();
  ASSERT_TRUE(opening) << Why(opening);
  EXPECT_EQ(opening->api(), MidiApi::kJack);
}

TEST_F(MidiJackTest, ListsThePeersPortsEachOnItsSide) {
  const auto outputs = system->OutputPorts();
  const auto inputs = system->InputPorts();
  EXPECT_NE(std::find(outputs.begin(), outputs.end(), MidiPeer::kReceives), outputs.end());
  EXPECT_EQ(std::find(outputs.begin(), outputs.end(), MidiPeer::kSends), outputs.end());
  EXPECT_NE(std::find(inputs.begin(), inputs.end(), MidiPeer::kSends), inputs.end());
  EXPECT_EQ(std::find(inputs.begin(), inputs.end(), MidiPeer::kReceives), inputs.end());
}

TEST_F(MidiJackTest, WhatIsSentArrivesByteForByte) {
  auto out = OpenOutput();
  ASSERT_TRUE(out);
  EXPECT_EQ(out->name(), MidiPeer::kReceives);
  Bytes longest(kSlotMessage, 0x55);
  longest.front() = 0xF0;
  longest.back() = 0xF7;
  const Bytes messages[] = {kIdentity, longest, {0xF0, 0xF7}, {0x90, 0x3C, 0x64}};
  for (const Bytes& m : messages) {
    ASSERT_TRUE(out->Send(m).ok());
    EXPECT_EQ(peer->Receive(kArrival), m);
  }
  EXPECT_EQ(out->Send({}).code, MidiErrc::kSendFailed);
}

// A companion that sends and exits at once must not lose the message.
TEST_F(MidiJackTest, AMessageSentJustBeforeClosingStillLeaves) {
  auto out = OpenOutput();
  ASSERT_TRUE(out);
  ASSERT_TRUE(out->Send(kIdentity).ok());
  out.reset();
  EXPECT_EQ(peer->Receive(kArrival), kIdentity);
}

TEST_F(MidiJackTest, OpensAPortByNameByNumberOrByPartOfItsName) {
  const auto outputs = system->OutputPorts();
  const auto at = std::find(outputs.begin(), outputs.end(), MidiPeer::kReceives) - outputs.begin();
  for (const std::string& port : {std::string(MidiPeer::kReceives), std::to_string(at), std::string("from_pel")}) {
    SCOPED_TRACE("port " + port);
    auto out = OpenOutput(port);
    ASSERT_TRUE(out);
    EXPECT_EQ(out->name(), MidiPeer::kReceives);
    ASSERT_TRUE(out->Send(kIdentity).ok());
    EXPECT_EQ(peer->Receive(kArrival), kIdentity);
  }
}

// A JACK client whose every cycle takes longer than a period, as one on a
// loaded machine's may: the server then holds each graph change back.
class LateClient {
 public:
  LateClient() {
    jack_status_t status{};
    handle_ = jack_client_open("late", JackNoStartServer, &status);
    active_ = handle_ != nullptr && jack_set_process_callback(handle_, &LateClient::Process, nullptr) == 0 &&
              jack_activate(handle_) == 0;
  }
  ~LateClient() {
    if (handle_ != nullptr) jack_client_close(handle_);
  }
  LateClient(const LateClient&) = delete;
  LateClient& operator=(const LateClient&) = delete;
  [[nodiscard]] bool active() const { return active_; }

 private:
  static int Process(jack_nframes_t frames, void*) {
    // The dummy driver's period is a buffer at its rate (1024 frames, 48 kHz).
    std::this_thread::sleep_for(std::chrono::microseconds(2'000'000ull * frames / 48'000));
    return 0;
  }
  jack_client_t* handle_ = nullptr;
  bool active_ = false;
};

// What goes out at once after opening must not go before the connection
// carries it; a late client makes that gap wide.
TEST_F(MidiJackTest, AMessageSentRightAfterOpeningArrivesWhileAClientIsLate) {
  LateClient late;
  ASSERT_TRUE(late.active());
  for (int i = 0; i < 8; ++i) {
    SCOPED_TRACE("opening " + std::to_string(i + 1));
    auto out = OpenOutput();
    ASSERT_TRUE(out);
    ASSERT_TRUE(out->Send(kIdentity).ok());
    ASSERT_EQ(peer->Receive(kArrival), kIdentity);
  }
}

// A JACK client of the test's own, to change the graph as another program would.
class GraphClient {
 public:
  GraphClient() {
    jack_status_t status{};
    handle_ = jack_client_open("graph", JackNoStartServer, &status);
  }
  ~GraphClient() {
    if (handle_ != nullptr) jack_client_close(handle_);
  }
  GraphClient(const GraphClient&) = delete;
  GraphClient& operator=(const GraphClient&) = delete;
  // Disconnects a from b, or connects them, and returns once the server runs
  // the graph changed (libjack waits for a change pending, off a process thread).
  bool Set(const std::string& a, const std::string& b, bool connected) {
    if (handle_ == nullptr) return false;
    const int r = connected ? jack_connect(handle_, a.c_str(), b.c_str()) : jack_disconnect(handle_, a.c_str(), b.c_str());
    if (r != 0 && r != EEXIST) return false;
    jack_port_t* port = jack_port_by_name(handle_, a.c_str());
    const auto until = std::chrono::steady_clock::now() + kArrival;
    while (port != nullptr && (jack_port_connected_to(port, b.c_str()) > 0) != connected &&
           std::chrono::steady_clock::now() < until)
      std::this_thread::yield();
    return port != nullptr && (jack_port_connected_to(port, b.c_str()) > 0) == connected;
  }
  [[nodiscard]] jack_client_t* handle() const { return handle_; }

 private:
  jack_client_t* handle_ = nullptr;
};

// The name of Pelikor's output port in the graph, as another program sees it.
std::string PelikorOutput(GraphClient& graph) {
  const char** ports = jack_get_ports(graph.handle(), "^Pelikor", JACK_DEFAULT_MIDI_TYPE, JackPortIsOutput);
  std::string name = ports != nullptr && ports[0] != nullptr ? ports[0] : "";
  jack_free(ports);
  return name;
}

// A message that says which of a run it is.
Bytes Numbered(int i) {
  return {0xF0, 0x7D, static_cast<std::uint8_t>(i >> 7), static_cast<std::uint8_t>(i & 0x7F), 0xF7};
}

// Someone disconnected the port: what goes out then reaches nobody, and is
// never reported sent, even when the connection is back a moment later.
TEST_F(MidiJackTest, ASendIsConfirmedOnlyWhenItsCycleConnectedThePortToItsTarget) {
  auto out = OpenOutput();
  ASSERT_TRUE(out);
  GraphClient graph;
  const std::string mine = PelikorOutput(graph);
  ASSERT_FALSE(mine.empty());
  ASSERT_TRUE(graph.Set(mine, MidiPeer::kReceives, false));
  const auto e = out->Send(Numbered(1));
  EXPECT_EQ(e.code, MidiErrc::kUnconfirmed);
  EXPECT_EQ(wording::MidiSendText(e, 5),
            std::string("Odeslání zprávy slotu 5 na MIDI port „") + MidiPeer::kReceives +
                "“ nepotvrzeno: spojení s portem se během předání přerušilo, zpráva nejspíš nedorazila.");
  ASSERT_TRUE(graph.Set(mine, MidiPeer::kReceives, true));
  ASSERT_TRUE(out->Send(Numbered(2)).ok());
  EXPECT_EQ(peer->Receive(kArrival), Numbered(2));  // not 1's

  // A connection flapping 0-10 ms apart: every message said sent arrives.
  ConnectionFlapper flapper(MidiPeer::kReceives);
  ASSERT_TRUE(flapper.failure().empty()) << flapper.failure();
  std::set<Bytes> claimed;
  int unconfirmed = 0;
  for (int i = 0; i < 200; ++i) {
    const auto sent = out->Send(Numbered(i));
    if (sent.ok()) {
      claimed.insert(Numbered(i));
    } else {
      EXPECT_EQ(sent.code, MidiErrc::kUnconfirmed) << sent.detail;
      ++unconfirmed;
    }
  }
  std::set<Bytes> arrived;
  while (!std::includes(arrived.begin(), arrived.end(), claimed.begin(), claimed.end()))
    if (auto m = peer->Receive(kArrival)) arrived.insert(*m); else break;
  std::vector<Bytes> lost;
  std::set_difference(claimed.begin(), claimed.end(), arrived.begin(), arrived.end(), std::back_inserter(lost));
  EXPECT_TRUE(lost.empty()) << lost.size() << " of " << claimed.size() << " said sent never arrived";
  EXPECT_GT(flapper.flaps(), 0);
  RecordProperty("unconfirmed", unconfirmed);
}

// A patchbay connects each new port of Pelikor's the moment it appears:
// found connected, the port is open at once, and carries messages.
TEST_F(MidiJackTest, APortAPatchbayConnectsFirstOpensAndCarries) {
  AutoConnector patchbay(MidiPeer::kReceives, MidiPeer::kSends);
  ASSERT_TRUE(patchbay.failure().empty()) << patchbay.failure();
  for (int i = 0; i < 5; ++i) {
    SCOPED_TRACE("opening " + std::to_string(i + 1));
    auto out = OpenOutput();
    ASSERT_TRUE(out);
    ASSERT_TRUE(out->Send(Numbered(i)).ok());
    EXPECT_EQ(peer->Receive(kArrival), Numbered(i));
    auto in = OpenInput();
    ASSERT_TRUE(in);
    peer->Send(kIdentity);
    EXPECT_EQ(in->Capture(kSlotMessage, kArrival).bytes, kIdentity);
  }
  EXPECT_GT(patchbay.made(), 0);  // it did come first, at least once
}

// A peer's process callback time of each message's arrival, in frames.
class TimedReceiver {
 public:
  TimedReceiver() {
    jack_status_t status{};
    handle_ = jack_client_open("timed", JackNoStartServer, &status);
    if (handle_ == nullptr) return;
    port_ = jack_port_register(handle_, "in", JACK_DEFAULT_MIDI_TYPE, JackPortIsInput, 0);
    active_ = port_ != nullptr && jack_set_process_callback(handle_, &TimedReceiver::Process, this) == 0 &&
              jack_activate(handle_) == 0;
  }
  ~TimedReceiver() {
    if (handle_ != nullptr) jack_client_close(handle_);
  }
  TimedReceiver(const TimedReceiver&) = delete;
  TimedReceiver& operator=(const TimedReceiver&) = delete;
  [[nodiscard]] bool active() const { return active_; }
  [[nodiscard]] jack_nframes_t period() const { return jack_get_buffer_size(handle_); }
  [[nodiscard]] jack_nframes_t rate() const { return jack_get_sample_rate(handle_); }
  // Waits for count arrivals at most kArrival.
  std::vector<jack_nframes_t> Arrivals(std::size_t count) {
    std::unique_lock lock(mutex_);
    arrived_.wait_for(lock, kArrival, [&] { return times_.size() >= count; });
    return times_;
  }

 private:
  static int Process(jack_nframes_t frames, void* self) {
    auto* r = static_cast<TimedReceiver*>(self);
    void* buffer = jack_port_get_buffer(r->port_, frames);
    const std::uint32_t count = jack_midi_get_event_count(buffer);
    if (count == 0) return 0;
    {
      std::lock_guard lock(r->mutex_);
      for (std::uint32_t i = 0; i < count; ++i) r->times_.push_back(jack_last_frame_time(r->handle_));
    }
    r->arrived_.notify_all();
    return 0;
  }
  jack_client_t* handle_ = nullptr;
  jack_port_t* port_ = nullptr;
  bool active_ = false;
  std::mutex mutex_;
  std::condition_variable arrived_;
  std::vector<jack_nframes_t> times_;
};

// --interval is from one message's start to the next's: the hand-over (a
// cycle or two) is part of it, not added to it. In the server's frames,
// which count cycles exactly: a gap is the interval give or take a period.
TEST_F(MidiJackTest, ABatchStartsItsMessagesTheIntervalApart) {
  TimedReceiver receiver;
  ASSERT_TRUE(receiver.active());
  auto out = OpenOutput("timed:in");
  ASSERT_TRUE(out);
  constexpr int kCount = 6;
  constexpr auto kInterval = 100ms;
  std::vector<Bytes> messages;
  for (int i = 0; i < kCount; ++i) messages.push_back(Numbered(i));
  std::vector<std::size_t> said;
  const auto batch = SendBatch(*out, messages, kInterval, {}, [&](std::size_t i) { said.push_back(i); });
  ASSERT_TRUE(batch.error.ok()) << batch.error.detail;
  EXPECT_EQ(batch.sent, messages.size());
  EXPECT_EQ(said, (std::vector<std::size_t>{0, 1, 2, 3, 4, 5}));
  const auto times = receiver.Arrivals(kCount);
  ASSERT_EQ(times.size(), static_cast<std::size_t>(kCount));
  const double interval = receiver.rate() * 0.1;
  const double mean = double(times.back() - times.front()) / (kCount - 1);
  // Paused after each hand-over, the gap would be the interval and a cycle and more.
  EXPECT_LT(mean, interval + 0.75 * receiver.period()) << "interval " << interval << " frames, period " << receiver.period();
  EXPECT_GT(mean, interval - 0.75 * receiver.period());

  // A stop ends the pause at once, and the batch with it.
  std::stop_source stop;
  auto stopped = std::async(std::launch::async, [&] {
    return SendBatch(*out, messages, std::chrono::hours(1), stop.get_token(), [&](std::size_t) { stop.request_stop(); });
  });
  ASSERT_EQ(stopped.wait_for(kArrival), std::future_status::ready);
  const auto ended = stopped.get();
  EXPECT_EQ(ended.sent, 1u);
  EXPECT_TRUE(ended.stopped);
}

TEST_F(MidiJackTest, APortThatIsNotThereIsATypedError) {
  for (const std::string& port : {std::string("no-such-client:port"), std::to_string(system->OutputPorts().size())}) {
    const auto opened = system->OpenOutput(port);
    ASSERT_FALSE(opened);
    EXPECT_EQ(opened.error().code, MidiErrc::kNoSuchPort);
    EXPECT_EQ(wording::MidiErrorText(opened.error()),
              "MIDI port „" + port + "“ neexistuje. Možné porty: „" + MidiPeer::kReceives + "“.");
  }
  const auto input = system->OpenInput(MidiPeer::kReceives);  // an input of the peer's, not an output
  ASSERT_FALSE(input);
  EXPECT_EQ(input.error().code, MidiErrc::kNoSuchPort);
}

TEST_F(MidiJackTest, CapturesWhatThePeerSends) {
  auto in = OpenInput();
  ASSERT_TRUE(in);
  EXPECT_EQ(in->name(), MidiPeer::kSends);
  peer->Send(kIdentity);
  const auto r = in->Capture(kSlotMessage, kArrival);
  EXPECT_EQ(r.status, CaptureStatus::kCaptured) << wording::CaptureText(r);
  EXPECT_EQ(r.bytes, kIdentity);
}

TEST_F(MidiJackTest, OtherTrafficBetweenCapturesIsPassedOver) {
  auto in = OpenInput();
  ASSERT_TRUE(in);
  const Bytes second{0xF0, 0x43, 0x10, 0x4C, 0x00, 0x00, 0x7E, 0x00, 0xF7};
  for (const Bytes& m : {Bytes{0x90, 0x40, 0x7F}, Bytes{0xFE}, Bytes{0xF8}, kIdentity, Bytes{0x80, 0x40, 0x00},
                         Bytes{0xFE}, Bytes{0xB0, 0x07, 0x64}, second, Bytes{0x90, 0x41, 0x7F}})
    peer->Send(m);
  const auto a = in->Capture(kSlotMessage, kArrival);
  EXPECT_EQ(a.bytes, kIdentity) << wording::CaptureText(a);
  const auto b = in->Capture(kSlotMessage, kArrival);
  EXPECT_EQ(b.bytes, second) << wording::CaptureText(b);
  // The last note-on, whenever it arrives, is no SysEx either.
  EXPECT_EQ(in->Capture(kSlotMessage, 50ms).status, CaptureStatus::kTimedOut);
}

// Each bad message is followed by a good one, which must still be captured.
TEST_F(MidiJackTest, TooLongAndBrokenMessagesAreTypedAndCaptureGoesOn) {
  Bytes twenty(20, 0x01);
  twenty.front() = 0xF0;
  twenty.back() = 0xF7;
  struct Case {
    const char* what;
    std::vector<Bytes> sent;
    CaptureStatus status;
    SysexFault fault;
    std::string text;
  };
  const Case cases[] = {
      {"twenty bytes", {twenty}, CaptureStatus::kTooLong, SysexFault::kNone,
       "Zpráva má 20 bajtů, slot pojme nejvýše 16."},
      {"status byte inside", {{0xF0, 0x01, 0x90, 0x02, 0xF7}}, CaptureStatus::kBroken, SysexFault::kNoEnd,
       "Zpráva je poškozená: chybí závěrečný bajt F7; bajt 2 zprávy je 90 a začíná jinou zprávu."},
      {"F0 before F7", {{0xF0, 0x01, 0x02, 0xF0, 0x03, 0xF7}}, CaptureStatus::kBroken, SysexFault::kNewStart,
       "Zpráva je poškozená: bajt 3 zprávy je F0, nová zpráva začala dřív, než předchozí skončila bajtem F7."},
      {"no F7, a note next", {{0xF0, 0x01, 0x02}, {0x90, 0x40, 0x7F}}, CaptureStatus::kBroken, SysexFault::kNoEnd,
       "Zpráva je poškozená: chybí závěrečný bajt F7; bajt 3 zprávy je 90 a začíná jinou zprávu."},
  };
  auto in = OpenInput();
  ASSERT_TRUE(in);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    for (const Bytes& m : c.sent) peer->Send(m);
    peer->Send(kIdentity);
    const auto bad = in->Capture(kSlotMessage, kArrival);
    EXPECT_EQ(bad.status, c.status);
    EXPECT_EQ(bad.fault, c.fault);
    EXPECT_EQ(wording::CaptureText(bad), c.text);
    if (c.fault == SysexFault::kNewStart) {  // the F0 began a message of its own
      const auto next = in->Capture(kSlotMessage, kArrival);
      EXPECT_EQ(next.bytes, (Bytes{0xF0, 0x03, 0xF7})) << wording::CaptureText(next);
    }
    const auto good = in->Capture(kSlotMessage, kArrival);
    EXPECT_EQ(good.bytes, kIdentity) << wording::CaptureText(good);
  }
}

// Nothing ending in F7 comes after: the cut-off message is still named at
// once, not held back until some later F7 (and the wait not run out).
TEST_F(MidiJackTest, ASysexCutOffByANoteIsNamedWithNothingAfterIt) {
  auto in = OpenInput();
  ASSERT_TRUE(in);
  peer->Send({0xF0, 0x01, 0x02, 0x03});
  peer->Send({0x90, 0x40, 0x7F});
  const auto r = in->Capture(kSlotMessage, kArrival);
  EXPECT_EQ(r.status, CaptureStatus::kBroken) << wording::CaptureText(r);
  EXPECT_EQ(r.fault, SysexFault::kNoEnd);
  EXPECT_EQ(r.fault_byte, 0x90);
  EXPECT_EQ(r.bytes, (Bytes{0xF0, 0x01, 0x02, 0x03}));
}

TEST_F(MidiJackTest, AWaitEndsAtItsTimeoutOrWhenStopped) {
  auto in = OpenInput();
  ASSERT_TRUE(in);
  EXPECT_EQ(in->Capture(kSlotMessage, 20ms).status, CaptureStatus::kTimedOut);

  std::stop_source stop;
  auto waiting = std::async(std::launch::async, [&] { return in->Capture(kSlotMessage, std::nullopt, stop.get_token()); });
  stop.request_stop();
  ASSERT_EQ(waiting.wait_for(kArrival), std::future_status::ready);
  EXPECT_EQ(waiting.get().status, CaptureStatus::kStopped);

  // Stopping loses nothing that arrives afterwards.
  peer->Send(kIdentity);
  EXPECT_EQ(in->Capture(kSlotMessage, kArrival).bytes, kIdentity);
}

// Ports open when the server stops: they must still close without a crash.
TEST_F(MidiJackTest, AServerThatGoesAwayLeavesErrorsNotCrashes) {
  auto out = OpenOutput();
  auto in = OpenInput();
  ASSERT_TRUE(out && in);
  server->Stop();
  // Never reported as sent: no server took it.
  EXPECT_EQ(out->Send(kIdentity).code, MidiErrc::kGone);
  EXPECT_EQ(in->Capture(kSlotMessage, kArrival).status, CaptureStatus::kServerGone);
  EXPECT_EQ(MidiSystem::Open(MidiApiChoice::kJack).error().code, MidiErrc::kNoSystem);
  EXPECT_TRUE(system->OutputPorts().empty());
  out.reset();
  in.reset();
  // The peer's clients would crash in libjack on closing, as Pelikor's did.
  static auto* kept = new std::vector<std::unique_ptr<MidiPeer>>;
  kept->push_back(std::move(peer));
}

// The sending program quits while a capture waits: the wait ends and says so.
TEST_F(MidiJackTest, ACaptureEndsWhenItsInputGoesAway) {
  auto in = OpenInput();
  ASSERT_TRUE(in);
  auto waiting = std::async(std::launch::async, [&] { return in->Capture(kSlotMessage, std::nullopt); });
  peer.reset();
  ASSERT_EQ(waiting.wait_for(kArrival), std::future_status::ready);
  EXPECT_EQ(waiting.get().status, CaptureStatus::kPortGone);
}

// A server that stopped answering (SIGSTOP) keeps every call waiting: each
// call ends at its limit, or at once when stopped.
class StoppedServerTest : public MidiJackTest {
 protected:
  void TearDown() override { server->Resume(); }
};

TEST_F(StoppedServerTest, OpeningsEndAtTheirLimitOrAtAStop) {
  server->Pause();
  const auto opening = MidiSystem::Open(MidiApiChoice::kJack);
  ASSERT_FALSE(opening);
  EXPECT_EQ(opening.error().code, MidiErrc::kNoAnswer);
  EXPECT_EQ(wording::MidiErrorText(opening.error()), wording::msg::kMidiNoAnswer);
  EXPECT_EQ(system->Ports().error.code, MidiErrc::kNoAnswer);

  std::stop_source stop;
  auto paused_open = std::async(std::launch::async, [&] {
    auto paused = MidiSystem::Open(MidiApiChoice::kJack, stop.get_token());
    return paused ? MidiErrc::kNone : paused.error().code;
  });
  stop.request_stop();
  ASSERT_EQ(paused_open.wait_for(kArrival), std::future_status::ready);
  EXPECT_EQ(paused_open.get(), MidiErrc::kStopped);
}

TEST_F(StoppedServerTest, ASendIsNotReportedUntilTheServerTakesIt) {
  auto out = OpenOutput();
  ASSERT_TRUE(out);
  server->Pause();
  EXPECT_EQ(out->Send(kIdentity).code, MidiErrc::kNoAnswer);
}

// No server at all: a typed error at once, no crash and no wait.
TEST(MidiWithoutServer, NoMidiSystemIsATypedError) {
  setenv("JACK_DEFAULT_SERVER", ("pelikor-test-none-" + std::to_string(getpid())).c_str(), 1);
  setenv("JACK_NO_START_SERVER", "1", 1);
  const auto jack = MidiSystem::Open(MidiApiChoice::kJack);
  ASSERT_FALSE(jack);
  EXPECT_EQ(jack.error().code, MidiErrc::kNoSystem);
  EXPECT_EQ(wording::MidiErrorText(jack.error()), "MIDI JACK není k dispozici (server JACK neběží).");
  if (access("/dev/snd/seq", R_OK | W_OK) != 0) {
    EXPECT_EQ(MidiSystem::Open().error().code, MidiErrc::kNoSystem);
    EXPECT_EQ(MidiSystem::Open(MidiApiChoice::kAlsa).error().code, MidiErrc::kNoSystem);
  }
}

}  // namespace
}  // namespace pelikor::midi::testing
