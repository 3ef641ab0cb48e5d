/*
 * Checks the Czech sentences that CaptureText, MidiErrorText and MidiSendText build from MIDI
 * results and errors. Each result or error is filled in by hand, so no port or MIDI server takes
 * part. Expected texts are compared whole, as literals or as constants from msg, so a change of
 * wording has to be made here too.
 */
#include "wording/midi_text.h"

#include <gtest/gtest.h>

#include "wording/messages.h"

namespace pelikor::wording {

using midi::CaptureResult;
using midi::CaptureStatus;
using midi::MidiErrc;
using midi::SysexFault;
namespace {

// For outcomes told by the status alone; the other fields keep their defaults.
CaptureResult Status(CaptureStatus status) {
  CaptureResult r;
  r.status = status;
  return r;
}

// The text reads at in two ways: as the place of the offending byte, or, when byte is 0, as the
// count of bytes that came. The limit of 16 does not show in these sentences.
CaptureResult Broken(SysexFault fault, std::size_t at, std::uint8_t byte) {
  CaptureResult r;
  r.status = CaptureStatus::kBroken;
  r.length = at;
  r.limit = 16;
  r.fault = fault;
  r.fault_byte = byte;
  return r;
}

TEST(MidiText, CaptureTextsNameWhatWentWrong) {
  CaptureResult too_long;
  too_long.status = CaptureStatus::kTooLong;
  too_long.length = 20;
  too_long.limit = 16;
  EXPECT_EQ(CaptureText(too_long), "Zpráva má 20 bajtů, slot pojme nejvýše 16.");
  // The missing F7 is named, with the byte of the message that cut it off.
  EXPECT_EQ(CaptureText(Broken(SysexFault::kNoEnd, 4, 0x90)),
            "Zpráva je poškozená: chybí závěrečný bajt F7; bajt 4 zprávy je 90 a začíná jinou zprávu.");
  // The same fields as above, but the fault picks another sentence: F0 at byte 5 is told as a new
  // message begun too early, not as a missing F7.
  EXPECT_EQ(CaptureText(Broken(SysexFault::kNewStart, 5, 0xF0)),
            "Zpráva je poškozená: bajt 5 zprávy je F0, nová zpráva začala dřív, než předchozí skončila bajtem F7.");
  // A fault byte of 0 means that no byte cut the message off. It cannot be mistaken for one that
  // did, as MIDI status bytes start at 80 hex.
  EXPECT_EQ(CaptureText(Broken(SysexFault::kNoEnd, 7, 0)),
            "Zpráva je poškozená: chybí závěrečný bajt F7 (přišlo bajtů: 7).");
  EXPECT_EQ(CaptureText(Status(CaptureStatus::kTimedOut)), msg::kCaptureTimedOut);
  EXPECT_EQ(CaptureText(Status(CaptureStatus::kStopped)), msg::kCaptureStopped);
  // Success has no sentence, so the text is empty.
  EXPECT_EQ(CaptureText(Status(CaptureStatus::kCaptured)), "");
  EXPECT_EQ(CaptureText(Status(CaptureStatus::kPortGone)), msg::kCapturePortGone);
  EXPECT_EQ(CaptureText(Status(CaptureStatus::kServerGone)), msg::kCaptureServerGone);
}

TEST(MidiText, ErrorTextsNameThePort) {
  // The third field's English detail must not reach the user: the fixed sentence is expected in
  // spite of it.
  EXPECT_EQ(MidiErrorText({MidiErrc::kNoSystem, "", "no JACK server runs"}), msg::kMidiNoSystem);
  EXPECT_EQ(MidiErrorText({MidiErrc::kNotBuiltIn, "", ""}), "MIDI není ve verzi pro Windows k dispozici.");
  EXPECT_EQ(MidiErrorText({MidiErrc::kNoSuchPort, "synth", ""}), "MIDI port „synth“ neexistuje.");
  EXPECT_EQ(MidiErrorText({MidiErrc::kAmbiguousPort, "midi", ""}),
            "Názvu „midi“ odpovídá více MIDI portů; zadejte celý název nebo číslo portu.");
  // A port given by number is quoted just like a name.
  EXPECT_EQ(MidiErrorText({MidiErrc::kOpenFailed, "3", ""}), "MIDI port „3“ nelze otevřít.");
  EXPECT_EQ(MidiErrorText({MidiErrc::kSendFailed, "synth:in", ""}), "Zprávu se nepodařilo odeslat na MIDI port „synth:in“.");
  // Not confirmed: with the slot where there is one, the port in both.
  const midi::MidiError unconfirmed{MidiErrc::kUnconfirmed, "synth:in", ""};
  EXPECT_EQ(MidiErrorText(unconfirmed),
            "Odeslání zprávy na MIDI port „synth:in“ nepotvrzeno: spojení s portem se během předání přerušilo, zpráva "
            "nejspíš nedorazila.");
  EXPECT_EQ(MidiSendText(unconfirmed, 7),
            "Odeslání zprávy slotu 7 na MIDI port „synth:in“ nepotvrzeno: spojení s portem se během předání přerušilo, "
            "zpráva nejspíš nedorazila.");
  // Without a slot both functions must give the same sentence.
  EXPECT_EQ(MidiSendText(unconfirmed, std::nullopt), MidiErrorText(unconfirmed));
  // The slot is named only where the sending is unconfirmed; a plain failure drops the 7.
  EXPECT_EQ(MidiSendText({MidiErrc::kSendFailed, "synth:in", ""}, 7), "Zprávu se nepodařilo odeslat na MIDI port „synth:in“.");
  EXPECT_EQ(MidiErrorText({}), "");
}

// The system missing is the one asked for: JACK may run while ALSA does not.
TEST(MidiText, NoSystemNamesTheOneAskedFor) {
  using midi::MidiApiChoice;
  EXPECT_EQ(MidiErrorText({MidiErrc::kNoSystem, "", "", MidiApiChoice::kAlsa}),
            "MIDI ALSA není k dispozici (sekvencer ALSA nelze otevřít).");
  EXPECT_EQ(MidiErrorText({MidiErrc::kNoSystem, "", "", MidiApiChoice::kJack}),
            "MIDI JACK není k dispozici (server JACK neběží).");
  // kAuto asks for no particular system, so the general sentence stays, as when the choice is left
  // out.
  EXPECT_EQ(MidiErrorText({MidiErrc::kNoSystem, "", "", MidiApiChoice::kAuto}), msg::kMidiNoSystem);
}

TEST(MidiText, ARefusedPortListsTheCandidates) {
  EXPECT_EQ(MidiErrorText({MidiErrc::kNoSuchPort, "A:in", "", midi::MidiApiChoice::kAuto, {"BA:in"}}),
            "MIDI port „A:in“ neexistuje. Možné porty: „BA:in“.");
  // Candidates keep their order, each in its own quotes; with an empty list, as in the tests
  // above, the sentence ends before them.
  EXPECT_EQ(MidiErrorText({MidiErrc::kAmbiguousPort, "synth", "", midi::MidiApiChoice::kAuto, {"synth:a", "synth:b"}}),
            "Názvu „synth“ odpovídá více MIDI portů; zadejte celý název nebo číslo portu. Možné porty: „synth:a“, "
            "„synth:b“.");
}

// A port name with {} in it stays as it is.
TEST(MidiText, ValuesAreNotPatterns) {
  // Were the filled text scanned for places again, the braces in the name would be taken for one.
  EXPECT_EQ(MidiErrorText({MidiErrc::kNoSuchPort, "a{}b", ""}), "MIDI port „a{}b“ neexistuje.");
}

}  // namespace
}  // namespace pelikor::wording
