#pragma once
// SysEx messages out of MIDI input as a MIDI system delivers it: one piece at
// a time, each a whole MIDI message, or a part of a long SysEx (ALSA hands
// those over in chunks; the first begins with F0, the last ends with F7).
//
// Only SysEx counts. Everything else - notes, clock, active sensing, bytes
// outside any SysEx - is passed over. Real-time bytes (F8-FF) may stand
// inside a SysEx, as MIDI allows, and are left out of it. Any other status
// byte but F0 and F7 begins another message, so an open SysEx ends there
// without F7 (kNoEnd, naming that byte), whether it opens a piece or stands
// inside one (RtMidi on ALSA hands both over together), and the message it
// begins is passed over like any other. An F0 before F7 breaks the open SysEx
// (kNewStart) and begins the next one.
//
// Memory stays bounded whatever arrives: at most `limit` bytes of a message
// are kept, the rest only counted.

#include <cstddef>
#include <cstdint>
#include <deque>
#include <optional>
#include <span>
#include <vector>

#include "midi/capture_result.h"

namespace pelikor::midi {

class SysexAssembler {
 public:
  // limit: the longest message, F0 and F7 included, that counts as captured.
  explicit SysexAssembler(std::size_t limit) : limit_(limit) {}

  // Takes the next piece; empty pieces are passed over.
  void Feed(std::span<const std::uint8_t> piece);
  // The oldest outcome not yet taken (kCaptured, kTooLong or kBroken), in the
  // order the messages ended; nullopt when there is none.
  [[nodiscard]] std::optional<CaptureResult> Next();
  // The input has ended, or the wait for it: an open SysEx is broken (kNoEnd,
  // fault_byte 0) and becomes the last outcome.
  void EndOfInput();

  // True while a SysEx has begun and not ended.
  [[nodiscard]] bool open() const { return open_; }
  [[nodiscard]] std::size_t limit() const { return limit_; }

 private:
  void Begin();
  void Take(std::uint8_t b);
  void End();
  void Break(SysexFault fault, std::uint8_t byte);

  std::size_t limit_;
  bool open_ = false;
  std::vector<std::uint8_t> kept_;
  std::size_t length_ = 0;
  std::deque<CaptureResult> done_;
};

}  // namespace pelikor::midi
