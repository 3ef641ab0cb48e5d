// Pelikor's MIDI layer against a JACK server of the test's own, with a peer
// program on the other end of its ports.

#include <jack/jack.h>
#include <unistd.h>

#include <algorithm>
#include <future>
#include <thread>

#include "wording/messages.h"
#include "wording/midi_text.h"
#include "midi/midi_system.h"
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

class MidiJackTest : public JackTest {
 protected:
  void SetUp() override {
    JackTest::SetUp();
    if (HasFatalFailure()) return;
    auto opening = MidiSystem::Open(MidiApiChoice::kJack);
    ASSERT_TRUE(opening.error.ok()) << opening.error.detail;
    ASSERT_TRUE(opening.system);
    system.emplace(*opening.system);
    peer = std::make_unique<MidiPeer>();
    ASSERT_TRUE(peer->failure().empty()) << peer->failure();
  }
  std::unique_ptr<MidiInput> OpenInput() {
    auto opened = system->OpenInput(MidiPeer::kSends);
    EXPECT_TRUE(opened.error.ok()) << wording::MidiErrorText(opened.error) << " " << opened.error.detail;
    return std::move(opened.port);
  }
  std::unique_ptr<MidiOutput> OpenOutput(std::string_view port = MidiPeer::kReceives) {
    auto opened = system->OpenOutput(port);
    EXPECT_TRUE(opened.error.ok()) << wording::MidiErrorText(opened.error) << " " << opened.error.detail;
    return std::move(opened.port);
  }

  std::optional<MidiSystem> system;
  std::unique_ptr<MidiPeer> peer;  // after the server, so gone before it
};

TEST_F(MidiJackTest, WithoutAnAlsaSequencerTheChoiceFallsBackToJack) {
  if (access("/dev/snd/seq", R_OK | W_OK) == 0) GTEST_SKIP() << "this machine has an ALSA sequencer";
  const auto opening = MidiSystem::Open();
  ASSERT_TRUE(opening.error.ok()) << opening.error.detail;
  EXPECT_EQ(opening.system->api(), MidiApi::kJack);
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

TEST_F(MidiJackTest, APortThatIsNotThereIsATypedError) {
  for (const std::string& port : {std::string("no-such-client:port"), std::to_string(system->OutputPorts().size())}) {
    const auto opened = system->OpenOutput(port);
    EXPECT_FALSE(opened.port);
    EXPECT_EQ(opened.error.code, MidiErrc::kNoSuchPort);
    EXPECT_EQ(wording::MidiErrorText(opened.error),
              "MIDI port „" + port + "“ neexistuje. Možné porty: „" + MidiPeer::kReceives + "“.");
  }
  const auto input = system->OpenInput(MidiPeer::kReceives);  // an input of the peer's, not an output
  EXPECT_EQ(input.error.code, MidiErrc::kNoSuchPort);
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
  EXPECT_EQ(MidiSystem::Open(MidiApiChoice::kJack).error.code, MidiErrc::kNoSystem);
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
  EXPECT_EQ(opening.error.code, MidiErrc::kNoAnswer);
  EXPECT_EQ(wording::MidiErrorText(opening.error), wording::msg::kMidiNoAnswer);
  EXPECT_EQ(system->Ports().error.code, MidiErrc::kNoAnswer);

  std::stop_source stop;
  auto paused_open = std::async(std::launch::async, [&] {
    auto paused = MidiSystem::Open(MidiApiChoice::kJack, stop.get_token());
    return paused.error.code;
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
  EXPECT_FALSE(jack.system);
  EXPECT_EQ(jack.error.code, MidiErrc::kNoSystem);
  EXPECT_EQ(wording::MidiErrorText(jack.error), "MIDI JACK není k dispozici (server JACK neběží).");
  if (access("/dev/snd/seq", R_OK | W_OK) != 0) {
    EXPECT_EQ(MidiSystem::Open().error.code, MidiErrc::kNoSystem);
    EXPECT_EQ(MidiSystem::Open(MidiApiChoice::kAlsa).error.code, MidiErrc::kNoSystem);
  }
}

}  // namespace
}  // namespace pelikor::midi::testing
