// pelikor-cli's MIDI commands as a program, against the simulator and a JACK
// server of the test's own, with a peer program on the other end of the ports.
// The child finds the server through JACK_DEFAULT_SERVER, which the server
// fixture sets in this process.

#include <fcntl.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <optional>
#include <set>
#include <sstream>
#include <thread>

#include "sim/device_memory.h"
#include "slots/slot_address.h"
#include "tests/midi/graph_changers.h"
#include "tests/midi/jack_server.h"
#include "tests/midi/midi_peer.h"
#include "tests/support/cli_run.h"
#include "tests/support/sim_fixture.h"
#include "tests/support/styled_slots.h"
#include "wording/messages.h"

namespace pelikor::testing {
namespace {

using Bytes = std::vector<std::uint8_t>;
using midi::testing::MidiPeer;

constexpr const char* kWaiting = "Čekám na zprávu SysEx";
const std::vector<std::string> kOnJack{"--midi-system", "jack"};

// Bytes as the companion takes them: hex pairs with blanks between.
std::string HexOf(const Bytes& bytes) {
  std::string text;
  for (const std::uint8_t b : bytes) {
    char pair[4];
    std::snprintf(pair, sizeof pair, "%02X", b);
    text += (text.empty() ? "" : " ") + std::string(pair);
  }
  return text;
}

bool HasAlsaSequencer() { return access("/dev/snd/seq", R_OK | W_OK) == 0; }

// The command lines the device received that write a cell.
std::vector<std::string> Writes(const std::vector<std::string>& lines) {
  std::vector<std::string> writes;
  std::copy_if(lines.begin(), lines.end(), std::back_inserter(writes),
               [](const std::string& l) { return l.rfind(" W", 0) == 0 || l.rfind(" P", 0) == 0; });
  return writes;
}

class CliMidi : public midi::testing::JackTest {
 protected:
  void SetUp() override {
    JackTest::SetUp();
    if (HasFatalFailure()) return;
    device = StartSim();
    ASSERT_TRUE(device);
    peer = std::make_unique<MidiPeer>();
    ASSERT_TRUE(peer->failure().empty()) << peer->failure();
  }
  // args on the simulator's port and on the JACK server.
  CliRun Cmd(std::vector<std::string> args, const std::function<void(const std::string&, pid_t)>& on_err = {}) {
    return RunCli(std::vector<std::string>{"--port", device->Path()} + args + kOnJack, {}, on_err);
  }
  // A capture into slot 9 with the peer sending messages once it waits.
  CliRun CaptureSent(std::vector<Bytes> messages) {
    bool sent = false;
    return Cmd({"capture", "9", "--midi", MidiPeer::kSends, "--timeout", "30"}, [&](const std::string& err, pid_t) {
      if (sent || err.find(kWaiting) == std::string::npos) return;
      for (const Bytes& m : messages) peer->Send(m);
      sent = true;
    });
  }

  // A capture into the slots of list with the peer sending messages once it waits.
  CliRun CaptureInto(const std::string& list, std::vector<Bytes> messages) {
    bool sent = false;
    return Cmd({"capture", list, "--midi", MidiPeer::kSends, "--timeout", "30"}, [&](const std::string& err, pid_t) {
      if (sent || err.find(kWaiting) == std::string::npos) return;
      for (const Bytes& m : messages) peer->Send(m);
      sent = true;
    });
  }
  // The slot's message as the device holds it, up to its F7.
  Bytes MessageOf(int position) const {
    const auto m = device->MemorySnapshot();
    const auto& bank = m[static_cast<std::size_t>(position / kSlotsPerBank)];
    const auto at = bank.begin() + static_cast<std::ptrdiff_t>(position % kSlotsPerBank * kSlotSize + kMessageOffset);
    Bytes out(at, at + kMessageLength);
    const auto end = std::find(out.begin(), out.end(), 0xF7);
    if (end != out.end()) out.erase(end + 1, out.end());
    return out;
  }

  std::unique_ptr<sim::SimulatedDevice> device;
  std::unique_ptr<MidiPeer> peer;  // after the server, so gone before it
};

// The number a port stands at in its section of the list: "  3  name".
std::optional<int> NumberIn(const std::string& list, const std::string& heading, const std::string& port) {
  std::istringstream in(list);
  bool inside = false;
  for (std::string line; std::getline(in, line);) {
    if (line.empty() || line[0] != ' ') {
      inside = line == heading;
      continue;
    }
    const auto name = line.find("  ", 2);
    if (inside && name != std::string::npos && line.substr(name + 2) == port) return std::stoi(line.substr(2, name - 2));
  }
  return std::nullopt;
}

TEST_F(CliMidi, MidiPortsListsEachSideNumberedAsTheCommandsTakeThem) {
  const CliRun r = RunCli(std::vector<std::string>{"midi-ports"} + kOnJack);  // no serial port needed
  ASSERT_EQ(r.code, 0) << r.err;
  EXPECT_EQ(r.out.rfind("Systém MIDI: JACK\nVýstupy MIDI (send --midi):\n", 0), 0u) << r.out;
  const auto output = NumberIn(r.out, "Výstupy MIDI (send --midi):", MidiPeer::kReceives);
  const auto input = NumberIn(r.out, "Vstupy MIDI (capture --midi):", MidiPeer::kSends);
  ASSERT_TRUE(output && input) << r.out;
  EXPECT_FALSE(NumberIn(r.out, "Výstupy MIDI (send --midi):", MidiPeer::kSends)) << r.out;
  EXPECT_TRUE(r.err.empty()) << r.err;
  if (!HasAlsaSequencer()) {
    EXPECT_EQ(RunCli({"midi-ports"}).out, r.out);  // JACK is the one there is
  }

  // The numbers mean those ports to send and capture.
  const CliRun sent = Cmd({"send", "2", "--midi", std::to_string(*output)});
  EXPECT_EQ(sent.code, 0) << sent.err;
  EXPECT_EQ(peer->Receive(), (Bytes{0xF0, 0x41, 0x10, 0x42, 0x12, 0x40, 0x00, 0x7F, 0x00, 0x41, 0xF7}));
  const CliRun captured = Cmd({"capture", "9", "--midi", std::to_string(*input), "--timeout", "30"},
                              [&, done = false](const std::string& err, pid_t) mutable {
                                if (!done && err.find(kWaiting) != std::string::npos) peer->Send({0xF0, 0x01, 0xF7});
                                done = done || err.find(kWaiting) != std::string::npos;
                              });
  EXPECT_EQ(captured.code, 0) << captured.err;
  EXPECT_NE(captured.err.find("„peer-out:to_pelikor“"), std::string::npos) << captured.err;
}

TEST_F(CliMidi, SendDeliversTheSlotsMessageByteForByteToItsF7) {
  Bytes longest(16, 0x55);
  longest.front() = 0xF0;
  longest.back() = 0xF7;
  sim::Memory m = sim::ExampleMemory();
  sim::PutSlot(m, 10, "", {0xF0, 0x01, 0xF7, 0x09, 0x01, 0xF7});  // bytes after its F7
  sim::PutSlot(m, 11, "", {0x90, 0x40, 0x7F});                    // no SysEx
  sim::PutSlot(m, 12, "", {0xF0, 0x01, 0x02});                    // no F7
  auto& bank = m[1];
  std::copy(longest.begin(), longest.end(), bank.begin() + 5 * 32 + 16);  // slot 13
  device->SetMemory(m);

  struct Case {
    int position;
    std::optional<Bytes> sent;  // none: refused
    std::string said;
  };
  const Case cases[] = {
      {2, Bytes{0xF0, 0x41, 0x10, 0x42, 0x12, 0x40, 0x00, 0x7F, 0x00, 0x41, 0xF7},
       "Zpráva slotu 2 (F04110421240007F0041F7) odeslána na výstup MIDI „peer-in:from_pelikor“.\n"},
      {11, std::nullopt, "Zpráva slotu 11 (90407F00000000000000000000000000) není úplná zpráva SysEx F0 … F7"},
      {13, longest, "Zpráva slotu 13 (F0" + std::string(28, '5') + "F7) odeslána"},
      {12, std::nullopt, "Zpráva slotu 12 (F0010200000000000000000000000000) není úplná zpráva SysEx F0 … F7"},
      {10, Bytes{0xF0, 0x01, 0xF7}, "Zpráva slotu 10 (F001F7) odeslána"},
      {4, Bytes{0xF0, 0xF7}, "Zpráva slotu 4 (F0F7) odeslána"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("slot " + std::to_string(c.position));
    device->ClearRecord();
    const CliRun r = Cmd({"send", std::to_string(c.position), "--midi", MidiPeer::kReceives});
    EXPECT_EQ(r.code, c.sent ? 0 : 1) << r.err;
    EXPECT_NE((c.sent ? r.out : r.err).find(c.said), std::string::npos) << r.out << r.err;
    // A refused one is not what the peer gets next: the next case's is.
    if (c.sent) {
      EXPECT_EQ(peer->Receive(), c.sent);
    }
    ASSERT_FALSE(device->Lines().empty());
    EXPECT_EQ(device->Lines().back(), "E");
    EXPECT_TRUE(Writes(device->Lines()).empty());
  }
}

TEST_F(CliMidi, SendManySendsEachSlotInTurnOrNoneWhenOneIsNoSysex) {
  sim::Memory m = sim::ExampleMemory();
  sim::PutSlot(m, 20, "", {0xF0, 0x20, 0xF7});
  sim::PutSlot(m, 21, "", {0xF0, 0x21, 0xF7});
  sim::PutSlot(m, 22, "", {0xF0, 0x22, 0xF7});
  sim::PutSlot(m, 23, "", {0x90, 0x40, 0x7F});  // no SysEx
  device->SetMemory(m);
  const CliRun r = Cmd({"send", "20-22", "--midi", MidiPeer::kReceives, "--interval", "5"});
  EXPECT_EQ(r.code, 0) << r.err;
  EXPECT_EQ(r.out,
            "Zpráva slotu 20 (F020F7) odeslána na výstup MIDI „peer-in:from_pelikor“.\n"
            "Zpráva slotu 21 (F021F7) odeslána na výstup MIDI „peer-in:from_pelikor“.\n"
            "Zpráva slotu 22 (F022F7) odeslána na výstup MIDI „peer-in:from_pelikor“.\n");
  for (const std::uint8_t b : {0x20, 0x21, 0x22}) EXPECT_EQ(peer->Receive(), (Bytes{0xF0, b, 0xF7}));

  // Slot 23 is read before anything goes out: nothing of the list is sent.
  const CliRun refused = Cmd({"send", "21-23", "--midi", MidiPeer::kReceives});
  EXPECT_EQ(refused.code, 1);
  EXPECT_NE(refused.err.find("Zpráva slotu 23 (90407F"), std::string::npos) << refused.err;
  EXPECT_EQ(refused.out, "");
  EXPECT_EQ(Cmd({"send", "20", "--midi", MidiPeer::kReceives}).code, 0);
  EXPECT_EQ(peer->Receive(), (Bytes{0xF0, 0x20, 0xF7}));  // not 21's

  for (const char* bad : {"-1", "x", "60001", ""}) {
    const CliRun b = Cmd({"send", "20", "--midi", MidiPeer::kReceives, "--interval", bad});
    EXPECT_EQ(b.code, 2) << bad;
  }
}

// The pause is the companion's own: without it the messages come a cycle or
// two apart (some 20-45 ms here). A server late to take one message shortens
// the gap after it by that much, hence the margin.
TEST_F(CliMidi, SendManyStartsTheMessagesTheIntervalApart) {
  sim::Memory m = sim::ExampleMemory();
  for (const std::uint8_t b : {0x20, 0x21, 0x22}) sim::PutSlot(m, b, "", {0xF0, b, 0xF7});
  device->SetMemory(m);
  struct Case {
    std::vector<std::string> interval;
    double seconds;
  };
  const Case cases[] = {{{}, 0.1}, {{"--interval", "250"}, 0.25}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.seconds);
    const CliRun r = Cmd(std::vector<std::string>{"send", "32-34", "--midi", MidiPeer::kReceives} + c.interval);
    ASSERT_EQ(r.code, 0) << r.err;
    for (const std::uint8_t b : {0x20, 0x21, 0x22}) ASSERT_EQ(peer->Receive(), (Bytes{0xF0, b, 0xF7}));
    EXPECT_GT(peer->MeanGapOfLast(3), 0.6 * c.seconds);
  }
}

TEST_F(CliMidi, CaptureManyFillsConsecutiveSlotsAndAStopKeepsThoseTaken) {
  const Bytes a{0xF0, 0x0A, 0xF7}, b{0xF0, 0x0B, 0xF7}, c{0xF0, 0x0C, 0xF7};
  const CliRun r = CaptureInto("20-22", {a, {0x90, 0x40, 0x7F}, b, c});
  EXPECT_EQ(r.code, 0) << r.err;
  EXPECT_NE(r.err.find("Zachycena zpráva 2 z 3 pro slot 21: F00BF7 (3 bajty)."), std::string::npos) << r.err;
  EXPECT_EQ(r.out, "Slot 20 zapsán a ověřen.\nSlot 21 zapsán a ověřen.\nSlot 22 zapsán a ověřen.\n");
  EXPECT_EQ(MessageOf(20), a);
  EXPECT_EQ(MessageOf(21), b);
  EXPECT_EQ(MessageOf(22), c);

  // Stopped once two of four are in: those two are written, the rest kept.
  const Bytes before23 = MessageOf(23);
  device->ClearRecord();
  bool sent = false, stopped = false;
  const CliRun s2 = Cmd({"capture", "20-23", "--midi", MidiPeer::kSends},
                        [&](const std::string& err, pid_t pid) {
                          if (!sent && err.find(kWaiting) != std::string::npos) {
                            peer->Send(c);
                            peer->Send(a);
                            sent = true;
                          }
                          if (!stopped && err.find("zpráva 2 z 4") != std::string::npos) stopped = kill(pid, SIGINT) == 0;
                        });
  EXPECT_EQ(s2.code, 4) << s2.err;
  EXPECT_NE(s2.err.find("Zachytávání skončilo po zprávách: 2 z 4"), std::string::npos) << s2.err;
  EXPECT_EQ(MessageOf(20), c);
  EXPECT_EQ(MessageOf(21), a);
  EXPECT_EQ(MessageOf(23), before23);
  EXPECT_EQ(device->Lines().back(), "E");
}

// The peer answers the moment the request arrives: the capture must have
// been listening before it went out.
TEST_F(CliMidi, RequestAndCaptureTakesTheAnswer) {
  const Bytes identity{0xF0, 0x7E, 0x7F, 0x06, 0x01, 0xF7};
  const Bytes answer{0xF0, 0x7E, 0x01, 0x06, 0x02, 0x41, 0x10, 0x42, 0xF7};
  std::thread responder([&] {
    if (peer->Receive() == identity) peer->Send(answer);
  });
  const CliRun r = Cmd({"capture", "9", "--midi", MidiPeer::kSends, "--request", "F0 7E 7F 06 01 F7", "--to",
                        MidiPeer::kReceives, "--timeout", "30"});
  responder.join();
  EXPECT_EQ(r.code, 0) << r.err;
  EXPECT_NE(r.err.find("Žádost F07E7F0601F7 odeslána na výstup MIDI „peer-in:from_pelikor“."), std::string::npos)
      << r.err;
  EXPECT_EQ(MessageOf(9), answer);
  for (const auto& args : {std::vector<std::string>{"capture", "9", "--midi", "0", "--request", "F0 01 F7"},
                           std::vector<std::string>{"capture", "9", "--midi", "0", "--to", "0"},
                           std::vector<std::string>{"capture", "9", "--midi", "0", "--request", "90 40", "--to", "0"}})
    EXPECT_EQ(Cmd(args).code, 2) << args.back();
}

// A patchbay connects each of Pelikor's ports the moment it appears: every
// MIDI command goes on at once, as with no patchbay, the request (42 bytes,
// longer than a slot) included.
TEST_F(CliMidi, APatchbayThatConnectsEveryNewPortFirstHoldsNoCommandBack) {
  midi::testing::AutoConnector patchbay(MidiPeer::kReceives, MidiPeer::kSends);
  ASSERT_TRUE(patchbay.failure().empty()) << patchbay.failure();
  Bytes request(42, 0x11);
  request.front() = 0xF0;
  request.back() = 0xF7;
  const Bytes answer{0xF0, 0x41, 0x10, 0x42, 0xF7};
  const Bytes slot2{0xF0, 0x41, 0x10, 0x42, 0x12, 0x40, 0x00, 0x7F, 0x00, 0x41, 0xF7};
  struct Case {
    const char* what;
    std::vector<std::string> args;
    bool answers;  // the peer sends answer once the capture waits, or once the request came
  };
  const Case cases[] = {
      {"send", {"send", "2", "--midi", MidiPeer::kReceives}, false},
      {"capture", {"capture", "9", "--midi", MidiPeer::kSends, "--timeout", "30"}, true},
      {"request and capture",
       {"capture", "9", "--midi", MidiPeer::kSends, "--request", HexOf(request), "--to", MidiPeer::kReceives, "--timeout",
        "30"},
       true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const bool requested = c.args.size() > 6;
    std::thread responder;
    if (requested)
      responder = std::thread([&] {
        if (peer->Receive() == request) peer->Send(answer);
      });
    const CliRun r = Cmd(c.args, [&, sent = false](const std::string& err, pid_t) mutable {
      if (sent || !c.answers || requested || err.find(kWaiting) == std::string::npos) return;
      peer->Send(answer);
      sent = true;
    });
    if (responder.joinable()) responder.join();
    EXPECT_EQ(r.code, 0) << r.err;
    if (c.answers) {
      EXPECT_EQ(MessageOf(9), answer);
      sim::Memory m = sim::ExampleMemory();
      device->SetMemory(m);
    } else {
      EXPECT_EQ(peer->Receive(), slot2);
    }
  }
  EXPECT_GT(patchbay.made(), 0);
}

// Another program disconnects the output and connects it again, 0-10 ms
// apart, over and over: no message is said sent that did not arrive; one not
// confirmed is said so, with its slot, and the command exits 1.
TEST_F(CliMidi, SendUnderAFlappingConnectionNeverClaimsAMessageThatDidNotArrive) {
  sim::Memory m = sim::ExampleMemory();
  for (int p = 20; p < 30; ++p) sim::PutSlot(m, p, "", {0xF0, static_cast<std::uint8_t>(p), 0xF7});
  device->SetMemory(m);
  midi::testing::ConnectionFlapper flapper(MidiPeer::kReceives);
  ASSERT_TRUE(flapper.failure().empty()) << flapper.failure();
  int claimed_all = 0, lost = 0;
  for (int run = 0; run < 8; ++run) {
    const CliRun r = Cmd({"send", "20-29", "--midi", MidiPeer::kReceives, "--interval", "0"});
    std::set<Bytes> claimed;
    for (int p = 20; p < 30; ++p)
      if (r.out.find("Zpráva slotu " + std::to_string(p) + " ") != std::string::npos)
        claimed.insert({0xF0, static_cast<std::uint8_t>(p), 0xF7});
    if (r.code == 0) {
      EXPECT_EQ(claimed.size(), 10u) << r.out;
    } else {
      EXPECT_EQ(r.code, 1) << r.err;
      const std::string unconfirmed = "Odeslání zprávy slotu " + std::to_string(20 + claimed.size()) + " na MIDI port";
      // Opening may meet the connection gone in every cycle too; nothing is sent then.
      EXPECT_TRUE(r.err.find(unconfirmed) != std::string::npos || claimed.empty()) << r.err;
    }
    std::set<Bytes> arrived;
    while (!std::includes(arrived.begin(), arrived.end(), claimed.begin(), claimed.end()))
      if (auto got = peer->Receive()) arrived.insert(*got); else break;
    for (const Bytes& c : claimed) lost += arrived.count(c) == 0;
    claimed_all += static_cast<int>(claimed.size());
  }
  EXPECT_EQ(lost, 0) << "of " << claimed_all << " said sent";
  RecordProperty("said_sent", claimed_all);
  EXPECT_GT(flapper.flaps(), 0);
}

// A capture's write, with the device answering its reads in each reply style.
class CliMidiInStyle : public CliMidi, public ::testing::WithParamInterface<sim::ReplyStyleInfo> {
 protected:
  void SetUp() override {
    CliMidi::SetUp();
    if (HasFatalFailure()) return;
    sim::Faults f;
    f.style = GetParam().style;
    device->SetFaults(f);
  }
};

TEST_P(CliMidiInStyle, CaptureWritesTheNextSysexPassingOverOtherTrafficAndKeepsTheDescription) {
  // A note-on and active sensing come first; slot 9 holds F0 7E 7F 09 01 F7.
  const CliRun r = CaptureSent({{0x90, 0x40, 0x7F}, {0xFE}, {0xF0, 0x7E, 0x7F, 0x06, 0x01, 0xF7}, {0x80, 0x40, 0x00}});
  EXPECT_EQ(r.code, 0) << r.err;
  EXPECT_EQ(r.out, "Zachycena zpráva F07E7F0601F7 (6 bajtů).\nSlot 9 zapsán a ověřen.\n");
  auto expected = sim::ExampleMemory();
  expected[1][32 + 16 + 3] = 0x06;
  EXPECT_EQ(device->MemorySnapshot(), expected);
  // Only the byte that differs, and no character of the description.
  EXPECT_EQ(Writes(device->Lines()), std::vector<std::string>{" W51 6"});
  EXPECT_EQ(device->Lines().back(), "E");
}

// Ctrl+C while send reads its slots: the slot begun is finished, the
// connection ended, and nothing goes out (it used to read all 64 on and then
// send the first).
TEST_P(CliMidiInStyle, AStopWhileSendReadsEndsAfterTheSlotBegunAndSendsNothing) {
  std::size_t lines_at_stop = 0;
  std::thread stopper;
  const std::vector<std::string> args{"--port", device->Path(), "send", "0-63", "--midi", MidiPeer::kReceives};
  const CliRun r = RunCli(args + kOnJack, [&](pid_t pid) {
    stopper = std::thread([&, pid] {
      // The reading has begun once the device has more than the probe.
      while (device->Lines().size() < 3) std::this_thread::sleep_for(std::chrono::milliseconds(1));
      lines_at_stop = device->Lines().size();
      kill(pid, SIGINT);
    });
  });
  stopper.join();
  EXPECT_EQ(r.code, 4) << r.err;
  EXPECT_NE(r.err.find(wording::msg::kStopping), std::string::npos) << r.err;
  EXPECT_NE(r.err.find("pelikor-cli: Přerušeno při čtení slotů: přečteno "), std::string::npos) << r.err;
  EXPECT_NE(r.err.find(" z 64; na výstup MIDI se nic neposlalo.\n"), std::string::npos) << r.err;
  EXPECT_EQ(r.out, "");
  const auto lines = device->Lines();
  // At most the rest of one slot's reads (a bank, 16 characters, a byte, 16
  // message bytes), one command in flight, and the end command.
  EXPECT_LE(lines.size(), lines_at_stop + 34 + 1 + 1);
  EXPECT_EQ(lines.back(), "E");
  EXPECT_FALSE(peer->Receive(std::chrono::milliseconds(300)));
}

INSTANTIATE_TEST_SUITE_P(Replies, CliMidiInStyle, ::testing::ValuesIn(sim::kReplyStyles), StyleName);

TEST_F(CliMidi, CaptureRefusesTooLongAndBrokenMessagesAndWritesNothing) {
  Bytes seventeen(17, 0x01);
  seventeen.front() = 0xF0;
  seventeen.back() = 0xF7;
  const Bytes good{0xF0, 0x7E, 0x7F, 0x06, 0x01, 0xF7};
  const std::pair<std::vector<Bytes>, std::string> cases[] = {
      {{seventeen, good}, "Zpráva má 17 bajtů, slot pojme nejvýše 16."},
      {{{0xF0, 0x01, 0x90, 0x02, 0xF7}, good},
       "Zpráva je poškozená: chybí závěrečný bajt F7; bajt 2 zprávy je 90 a začíná jinou zprávu."},
      {{{0xF0, 0x01, 0x02, 0xF0, 0x03, 0xF7}, good},
       "Zpráva je poškozená: bajt 3 zprávy je F0, nová zpráva začala dřív, než předchozí skončila bajtem F7."},
      // Cut off by a note: the missing F7 is named.
      {{{0xF0, 0x01, 0x02}, {0x90, 0x40, 0x7F}, good},
       "Zpráva je poškozená: chybí závěrečný bajt F7; bajt 3 zprávy je 90 a začíná jinou zprávu."},
  };
  for (const auto& [sent, said] : cases) {
    SCOPED_TRACE(said);
    device->ClearRecord();
    const CliRun r = CaptureSent(sent);
    EXPECT_EQ(r.code, 1);
    EXPECT_NE(r.err.find("pelikor-cli: " + said + "\npelikor-cli: Slot 9 zůstal beze změny.\n"), std::string::npos)
        << r.err;
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(device->Lines(), (std::vector<std::string>{"", "E"}));
  }
  EXPECT_EQ(device->MemorySnapshot(), sim::ExampleMemory());
}

// Whether the port was left in exclusive mode, which bars every later open
// by an ordinary user (root opens it all the same, so this is asked).
bool LeftExclusive(const std::string& path) {
  const int fd = ::open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK);
  if (fd < 0) return true;
  int exclusive = 0;
  const bool asked = ::ioctl(fd, TIOCGEXCL, &exclusive) == 0;
  ::close(fd);
  return !asked || exclusive != 0;
}

TEST_F(CliMidi, AStopOrATimeoutEndsTheWaitAndTheConnection) {
  for (const int sig : {SIGINT, SIGTERM}) {
    device->ClearRecord();
    const CliRun r = Cmd({"capture", "9", "--midi", MidiPeer::kSends},
                         [sig, done = false](const std::string& err, pid_t pid) mutable {
                           if (!done && err.find(kWaiting) != std::string::npos) done = kill(pid, sig) == 0;
                         });
    EXPECT_EQ(r.code, 4) << sig;  // a stop, not a failure
    EXPECT_NE(r.err.find("pelikor-cli: Čekání na zprávu SysEx bylo přerušeno.\npelikor-cli: Slot 9 zůstal beze změny.\n"),
              std::string::npos)
        << r.err;
    EXPECT_EQ(r.err.find("Zastavuji"), std::string::npos) << r.err;  // the wait ended, nothing is finished first
    EXPECT_EQ(device->Lines(), (std::vector<std::string>{"", "E"}));
    EXPECT_FALSE(LeftExclusive(device->Path())) << sig;  // the port given back before the quick exit
  }
  // Nothing taken: every slot of the list is named as kept.
  for (const auto& [list, kept] : {std::pair<std::string, std::string>{"9", "Slot 9 zůstal beze změny."},
                                   {"8-15", "Sloty 8–15 zůstaly beze změny."},
                                   {"1,3-4", "Sloty 1, 3–4 zůstaly beze změny."}}) {
    device->ClearRecord();
    const CliRun r = Cmd({"capture", list, "--midi", MidiPeer::kSends, "--timeout", "0.2"});
    EXPECT_EQ(r.code, 1);
    EXPECT_NE(r.err.find("pelikor-cli: Ve stanovené době nepřišla žádná zpráva SysEx.\npelikor-cli: " + kept + "\n"),
              std::string::npos)
        << r.err;
    EXPECT_EQ(device->Lines(), (std::vector<std::string>{"", "E"}));
  }
  EXPECT_EQ(device->MemorySnapshot(), sim::ExampleMemory());
}

TEST_F(CliMidi, AMidiPortThatIsNotThereFailsBeforeTheDeviceIsTouched) {
  const std::pair<std::vector<std::string>, std::string> cases[] = {
      {{"send", "2", "--midi", "no-such:port"}, "MIDI port „no-such:port“ neexistuje. Možné porty: „peer-in:from_pelikor“."},
      {{"capture", "2", "--midi", MidiPeer::kReceives},  // an output
       "MIDI port „peer-in:from_pelikor“ neexistuje. Možné porty: „peer-out:to_pelikor“."},
      {{"send", "2", "--midi", "7"}, "MIDI port „7“ neexistuje. Možné porty: „peer-in:from_pelikor“."},
  };
  for (const auto& [args, said] : cases) {
    const CliRun r = Cmd(args);
    EXPECT_EQ(r.code, 1) << said;
    EXPECT_EQ(r.err, "pelikor-cli: " + said + "\n");
  }
  EXPECT_TRUE(device->Lines().empty());
}

// Sends SIGINT once the program takes it as a stop (it blocks the signal in
// every thread and waits for it): before that, SIGINT would simply kill it.
void StopOnceSignalsAreTaken(pid_t pid) {
  for (int i = 0; i < 10000; ++i) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    for (std::string line; std::getline(status, line);)
      if (line.starts_with("SigBlk:") && (std::stoull(line.substr(7), nullptr, 16) & (1ull << (SIGINT - 1))) != 0) {
        kill(pid, SIGINT);
        return;
      }
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
}

// A write that fails after the capture: the message is not lost with it.
TEST_F(CliMidi, ACapturedMessageAWriteLostIsPrinted) {
  sim::Faults f;
  f.stores_nothing = true;  // the read-back shows the write did not hold
  device->SetFaults(f);
  const CliRun r = CaptureSent({{0xF0, 0x01, 0x02, 0xF7}});
  EXPECT_EQ(r.code, 1) << r.err;
  EXPECT_NE(r.err.find("Zachycená zpráva se do slotu 9 nezapsala; aby ji nebylo třeba hrát znovu, zde jsou její bajty: "
                       "F0 01 02 F7\n"),
            std::string::npos)
      << r.err;
}

// A server that stopped answering (SIGSTOP): a stop still ends the program
// at once, and without one each command ends at its time limit.
TEST_F(CliMidi, AStoppedServerHoldsNoCommandBeyondAStopOrItsLimit) {
  server->Pause();
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"midi-ports"}, std::vector<std::string>{"send", "2", "--midi", MidiPeer::kReceives},
        std::vector<std::string>{"capture", "2", "--midi", MidiPeer::kSends, "--timeout", "2"}}) {
    SCOPED_TRACE(args.front());
    const CliRun stopped = RunCli(std::vector<std::string>{"--port", device->Path()} + args + kOnJack,
                                  [](pid_t pid) { StopOnceSignalsAreTaken(pid); });
    EXPECT_EQ(stopped.code, 4) << stopped.err;
    EXPECT_EQ(stopped.err, "pelikor-cli: Práce s MIDI byla přerušena.\n");
    const CliRun limited = Cmd(args);
    EXPECT_EQ(limited.code, 1);
    EXPECT_EQ(limited.err, std::string("pelikor-cli: ") + std::string(wording::msg::kMidiNoAnswer) + "\n");
  }
  server->Resume();
  EXPECT_TRUE(device->Lines().empty());
}

// No MIDI system at all: said where MIDI is used, and nothing else minds.
TEST(CliWithoutMidi, NoMidiSystemIsSaidWhereMidiIsUsedAndTheRestWorks) {
  setenv("JACK_DEFAULT_SERVER", ("pelikor-test-none-" + std::to_string(getpid())).c_str(), 1);
  setenv("JACK_NO_START_SERVER", "1", 1);
  auto device = StartSim();
  ASSERT_TRUE(device);
  const std::vector<std::string> port{"--port", device->Path()};
  std::vector<std::vector<std::string>> runs{std::vector<std::string>{"midi-ports"} + kOnJack,
                                             port + std::vector<std::string>{"send", "2", "--midi", "0"} + kOnJack,
                                             port + std::vector<std::string>{"capture", "2", "--midi", "0"} + kOnJack};
  if (!HasAlsaSequencer()) {
    runs.push_back({"midi-ports"});
    runs.push_back(port + std::vector<std::string>{"capture", "2", "--midi", "0"});
  }
  for (const auto& args : runs) {
    const CliRun r = RunCli(args);
    EXPECT_EQ(r.code, 1) << args.back();
    // Only Czech reaches the terminal, and for the system that was asked for.
    const bool jack = args.back() == "jack";
    EXPECT_EQ(r.err, jack ? "pelikor-cli: MIDI JACK není k dispozici (server JACK neběží).\n"
                          : "pelikor-cli: MIDI není k dispozici (neběží ALSA ani JACK).\n");
    EXPECT_EQ(r.out, "");
  }
  EXPECT_TRUE(device->Lines().empty());
  const CliRun probe = RunCli(port + std::vector<std::string>{"probe"});
  EXPECT_EQ(probe.code, 0) << probe.err;
  EXPECT_EQ(probe.out, "Pelikor SysEx paměť 64×32 B, verze 1.0\n");
  const CliRun read = RunCli(port + std::vector<std::string>{"read", "2"});
  EXPECT_EQ(read.code, 0) << read.err;
}

}  // namespace
}  // namespace pelikor::testing
