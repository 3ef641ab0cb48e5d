#pragma once
// Whether bytes are one whole SysEx message, and where they fail to be one:
// the one statement of that rule, for the MIDI layer and the device's slots alike.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

namespace pelikor {

enum class SysexFault {
  kNoStart,   // no bytes, or the first is not F0 (offset 0)
  kDataByte,  // a byte of 80 hex or above before the F7 (offset: its index)
  kTooLong,   // no F7 within max_length bytes (offset: max_length)
  kNoEnd,     // the bytes end before any F7 (offset: their count)
  kAfterEnd,  // bytes after the F7 that ends the message (offset: the first of them)
};

struct SysexFaultAt {
  SysexFault fault = SysexFault::kNoStart;
  std::size_t offset = 0;
  friend bool operator==(const SysexFaultAt&, const SysexFaultAt&) = default;
};

// The first fault of bytes taken as one whole message of at most max_length
// bytes: F0, data bytes below 80 hex, then F7, and nothing after it.
// nullopt: a whole message.
[[nodiscard]] std::optional<SysexFaultAt> FirstSysexFault(std::span<const std::uint8_t> bytes, std::size_t max_length);

[[nodiscard]] bool IsWholeSysex(std::span<const std::uint8_t> bytes, std::size_t max_length);

}  // namespace pelikor
