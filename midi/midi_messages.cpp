/*
 * Turns the error and capture values of the MIDI layer into Czech text for the user. A switch
 * picks the pattern by code or status, and for a broken message by its fault, then the port name
 * or the byte counts go into its gaps. The text in detail is not passed on, since it is English
 * and meant for logs.
 */
#include "midi/midi_messages.h"

#include <initializer_list>

#include "core/hex_text.h"

namespace pelikor::midi {
namespace {

// The pattern with its {} places filled in order.
std::string Fill(std::string_view pattern, std::initializer_list<std::string> values) {
  std::string out;
  auto value = values.begin();
  // Only what remains of the pattern is searched, so a port whose own name contains {} is copied
  // unchanged. Surplus values are ignored and surplus places stay as written. Lengths 300 and 256
  // in kTooLong give "Zpráva má 300 bajtů, slot pojme nejvýše 256."
  for (std::size_t at; value != values.end() && (at = pattern.find("{}")) != std::string_view::npos; ++value) {
    out.append(pattern.substr(0, at)).append(*value);
    pattern.remove_prefix(at + 2);
  }
  return out.append(pattern);
}

}  // namespace

std::string ErrorText(const MidiError& error) {
  switch (error.code) {
    case MidiErrc::kNone:
      return {};
    case MidiErrc::kNoSystem:
      return std::string(msg::kNoSystem);
    case MidiErrc::kNoSuchPort:
      return Fill(msg::kNoSuchPort, {error.port});
    case MidiErrc::kAmbiguousPort:
      return Fill(msg::kAmbiguousPort, {error.port});
    case MidiErrc::kOpenFailed:
      return Fill(msg::kOpenFailed, {error.port});
    case MidiErrc::kSendFailed:
      return Fill(msg::kSendFailed, {error.port});
  }
  return {};
}

std::string CaptureText(const CaptureResult& r) {
  switch (r.status) {
    case CaptureStatus::kCaptured:
      return {};
    case CaptureStatus::kTooLong:
      return Fill(msg::kTooLong, {std::to_string(r.length), std::to_string(r.limit)});
    case CaptureStatus::kBroken:
      switch (r.fault) {
        case SysexFault::kHighDataByte:
          return Fill(msg::kHighDataByte, {std::to_string(r.length), HexText(r.fault_byte)});
        // Here length serves as an offset, while for kNoEnd it is a count: F0 43 F0 has length 2,
        // and the second F0 is byte 2.
        case SysexFault::kNewStart:
          return Fill(msg::kNewStart, {std::to_string(r.length)});
        case SysexFault::kNoEnd:
        case SysexFault::kNone:
          return Fill(msg::kNoEnd, {std::to_string(r.length)});
      }
      break;
    case CaptureStatus::kTimedOut:
      return std::string(msg::kTimedOut);
    case CaptureStatus::kStopped:
      return std::string(msg::kStopped);
  }
  return {};
}

}  // namespace pelikor::midi
