/*
 * Pins the exact sentences that CaptureText and ErrorText make, using result and error structs
 * filled by hand, so no MIDI system or port is needed. Two helpers build the capture results and
 * leave every field they don't set at its default. The tests compare whole strings, so a change of
 * wording has to be made here as well.
 */
#include "midi/midi_messages.h"

#include <gtest/gtest.h>

namespace pelikor::midi {
namespace {

CaptureResult Status(CaptureStatus status) {
  CaptureResult r;
  r.status = status;
  return r;
}

// The texts print `at` in one of two ways: as the place of the faulty byte, counted with F0 as
// byte 0, or as the count of bytes received.
CaptureResult Broken(SysexFault fault, std::size_t at, std::uint8_t byte) {
  CaptureResult r;
  r.status = CaptureStatus::kBroken;
  r.length = at;
  r.limit = 16;
  r.fault = fault;
  r.fault_byte = byte;
  return r;
}

TEST(MidiMessages, CaptureTextsNameWhatWentWrong) {
  CaptureResult too_long;
  too_long.status = CaptureStatus::kTooLong;
  too_long.length = 20;
  too_long.limit = 16;
  EXPECT_EQ(CaptureText(too_long), "Zpráva má 20 bajtů, slot pojme nejvýše 16.");
  EXPECT_EQ(CaptureText(Broken(SysexFault::kHighDataByte, 3, 0x90)),
            "Zpráva je poškozená: bajt 3 zprávy je 90, uvnitř zprávy smí stát jen 00 až 7F.");
  EXPECT_EQ(CaptureText(Broken(SysexFault::kNewStart, 5, 0xF0)),
            "Zpráva je poškozená: bajt 5 zprávy je F0, nová zpráva začala dřív, než předchozí skončila bajtem F7.");
  // With a fault byte of 0 the text names no byte and gives the count, 7, instead.
  EXPECT_EQ(CaptureText(Broken(SysexFault::kNoEnd, 7, 0)),
            "Zpráva je poškozená: chybí závěrečný bajt F7 (přišlo bajtů: 7).");
  EXPECT_EQ(CaptureText(Status(CaptureStatus::kTimedOut)), msg::kTimedOut);
  EXPECT_EQ(CaptureText(Status(CaptureStatus::kStopped)), msg::kStopped);
  EXPECT_EQ(CaptureText(Status(CaptureStatus::kCaptured)), "");
}

TEST(MidiMessages, ErrorTextsNameThePort) {
  EXPECT_EQ(ErrorText({MidiErrc::kNoSystem, "", "no JACK server runs"}), msg::kNoSystem);
  EXPECT_EQ(ErrorText({MidiErrc::kNoSuchPort, "synth", ""}), "MIDI port „synth“ neexistuje.");
  EXPECT_EQ(ErrorText({MidiErrc::kAmbiguousPort, "midi", ""}),
            "Názvu „midi“ odpovídá více MIDI portů; zadejte celý název nebo číslo portu.");
  EXPECT_EQ(ErrorText({MidiErrc::kOpenFailed, "3", ""}), "MIDI port „3“ nelze otevřít.");
  EXPECT_EQ(ErrorText({MidiErrc::kSendFailed, "synth:in", ""}), "Zprávu se nepodařilo odeslat na MIDI port „synth:in“.");
  EXPECT_EQ(ErrorText({}), "");
}

// A port name with {} in it stays as it is.
TEST(MidiMessages, ValuesAreNotPatterns) {
  // Braces in a value would be lost or filled in if the finished sentence were formatted a second
  // time.
  EXPECT_EQ(ErrorText({MidiErrc::kNoSuchPort, "a{}b", ""}), "MIDI port „a{}b“ neexistuje.");
}

}  // namespace
}  // namespace pelikor::midi
