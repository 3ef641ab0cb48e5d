#pragma once
// How waiting for one SysEx message ended.

#include <cstddef>
#include <cstdint>
#include <vector>

namespace pelikor::midi {

enum class CaptureStatus {
  kCaptured,  // bytes holds the whole message, F0 to F7
  kTooLong,   // a whole message arrived, longer than the limit
  kBroken,    // a message began with F0 but is not a valid SysEx; fault says why
  kTimedOut,  // no SysEx began within the time allowed
  kStopped,   // the caller stopped the wait
  kPortGone,    // the port it listened to went away (the sending program quit)
  kServerGone,  // the MIDI system went away (the JACK server ended)
};

enum class SysexFault {
  kNone,
  kNoEnd,         // it ended without F7: a status byte of another message came, or the wait ran out
  kNewStart,      // an F0 before the F7 that ends it
};

struct CaptureResult {
  CaptureStatus status = CaptureStatus::kTimedOut;
  // kCaptured: the message. kTooLong: its first `limit` bytes.
  // kBroken: the bytes before the fault, at most `limit` of them.
  std::vector<std::uint8_t> bytes;
  // Bytes the message had: for kTooLong the whole length with F0 and F7,
  // for kBroken the bytes before the fault. Real-time bytes within are not counted.
  std::size_t length = 0;
  std::size_t limit = 0;  // the longest message the capture accepted
  SysexFault fault = SysexFault::kNone;
  // kBroken: the byte that broke it, which stood at offset `length` of the
  // message (F0 being offset 0); for kNoEnd the status byte of the message
  // that came instead of F7, or 0 when the wait ran out.
  std::uint8_t fault_byte = 0;

  [[nodiscard]] bool ok() const { return status == CaptureStatus::kCaptured; }
  bool operator==(const CaptureResult&) const = default;
};

}  // namespace pelikor::midi
