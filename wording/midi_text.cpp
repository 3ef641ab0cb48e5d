#include "wording/midi_text.h"

#include "core/hex_text.h"
#include "wording/format.h"
#include "wording/messages.h"

namespace pelikor::wording {

using midi::CaptureStatus;
using midi::MidiErrc;
using midi::SysexFault;

std::string MidiErrorText(const midi::MidiError& error) {
  switch (error.code) {
    case MidiErrc::kNone:
      return {};
    case MidiErrc::kNoSystem:
      return std::string(msg::kMidiNoSystem);
    case MidiErrc::kNoSuchPort:
      return Format(msg::kMidiNoSuchPort, error.port);
    case MidiErrc::kAmbiguousPort:
      return Format(msg::kMidiAmbiguousPort, error.port);
    case MidiErrc::kOpenFailed:
      return Format(msg::kMidiOpenFailed, error.port);
    case MidiErrc::kSendFailed:
      return Format(msg::kMidiSendFailed, error.port);
    case MidiErrc::kNotBuiltIn:
      return std::string(msg::kMidiNotBuiltIn);
  }
  return {};
}

std::string CaptureText(const midi::CaptureResult& r) {
  switch (r.status) {
    case CaptureStatus::kCaptured:
      return {};
    case CaptureStatus::kTooLong:
      return Format(msg::kCaptureTooLong, r.length, r.limit);
    case CaptureStatus::kBroken:
      switch (r.fault) {
        case SysexFault::kHighDataByte:
          return Format(msg::kCaptureHighDataByte, r.length, HexText(r.fault_byte));
        case SysexFault::kNewStart:
          return Format(msg::kCaptureNewStart, r.length);
        case SysexFault::kNoEnd:
        case SysexFault::kNone:
          return Format(msg::kCaptureNoEnd, r.length);
      }
      break;
    case CaptureStatus::kTimedOut:
      return std::string(msg::kCaptureTimedOut);
    case CaptureStatus::kStopped:
      return std::string(msg::kCaptureStopped);
  }
  return {};
}

}  // namespace pelikor::wording
