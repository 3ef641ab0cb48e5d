/*
 * Turns MIDI errors and capture results into user text by picking a template from msg and filling
 * in ports, lengths or bytes. MidiSendText words one case itself and hands the rest to
 * MidiErrorText, which appends port candidates through a local helper. Success gives an empty
 * string, and so does a value that no case matches.
 */
#include "wording/midi_text.h"

#include "core/hex_text.h"
#include "wording/format.h"
#include "wording/messages.h"

namespace pelikor::wording {

using midi::CaptureStatus;
using midi::MidiErrc;
using midi::SysexFault;

namespace {

// Gives an empty string for no names, so callers append the result without a check. Each name is
// formatted by itself, joined with ", " and the whole list then goes into the outer template.
std::string Candidates(const std::vector<std::string>& names) {
  if (names.empty()) return {};
  std::string list;
  for (const std::string& name : names) list += (list.empty() ? "" : ", ") + Format(msg::kMidiCandidate, name);
  return Format(msg::kMidiCandidates, list);
}

}  // namespace

std::string MidiErrorText(const midi::MidiError& error) {
  switch (error.code) {
    case MidiErrc::kNone:
      return {};
    case MidiErrc::kNoSystem:
      return std::string(error.asked == midi::MidiApiChoice::kAlsa   ? msg::kMidiNoAlsa
                         : error.asked == midi::MidiApiChoice::kJack ? msg::kMidiNoJack
                                                                     : msg::kMidiNoSystem);
    case MidiErrc::kNoSuchPort:
      return Format(msg::kMidiNoSuchPort, error.port) + Candidates(error.candidates);
    case MidiErrc::kAmbiguousPort:
      return Format(msg::kMidiAmbiguousPort, error.port) + Candidates(error.candidates);
    case MidiErrc::kNoAnswer:
      return std::string(msg::kMidiNoAnswer);
    case MidiErrc::kGone:
      return Format(msg::kMidiGone, error.port);
    case MidiErrc::kUnconfirmed:
      return Format(msg::kMidiUnconfirmed, error.port);
    case MidiErrc::kStopped:
      return std::string(msg::kMidiStopped);
    case MidiErrc::kOpenFailed:
      return Format(msg::kMidiOpenFailed, error.port);
    case MidiErrc::kSendFailed:
      return Format(msg::kMidiSendFailed, error.port);
    case MidiErrc::kNotBuiltIn:
      return std::string(msg::kMidiNotBuiltIn);
  }
  return {};
}

std::string MidiSendText(const midi::MidiError& error, std::optional<int> position) {
  // Tests whether a position is present, not its value, so slot 0 is named too.
  if (error.code == MidiErrc::kUnconfirmed && position) return Format(msg::kMidiUnconfirmedSlot, *position, error.port);
  return MidiErrorText(error);
}

std::string CaptureText(const midi::CaptureResult& r) {
  switch (r.status) {
    case CaptureStatus::kCaptured:
      return {};
    case CaptureStatus::kTooLong:
      return Format(msg::kCaptureTooLong, r.length, r.limit);
    case CaptureStatus::kBroken:
      switch (r.fault) {
        case SysexFault::kNewStart:
          return Format(msg::kCaptureNewStart, r.length);
        case SysexFault::kNoEnd:
        case SysexFault::kNone:
          // Zero means no interrupting byte; 00 is a valid SysEx data byte, so it cannot cut a
          // message off. With length 12 and fault_byte 0x90 the text gets both values; with
          // fault_byte 0 it gets only the length.
          if (r.fault_byte != 0) return Format(msg::kCaptureCutOff, r.length, HexText(r.fault_byte));
          return Format(msg::kCaptureNoEnd, r.length);
      }
      break;
    case CaptureStatus::kTimedOut:
      return std::string(msg::kCaptureTimedOut);
    case CaptureStatus::kStopped:
      return std::string(msg::kCaptureStopped);
    case CaptureStatus::kPortGone:
      return std::string(msg::kCapturePortGone);
    case CaptureStatus::kServerGone:
      return std::string(msg::kCaptureServerGone);
  }
  return {};
}

}  // namespace pelikor::wording
