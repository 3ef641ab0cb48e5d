#pragma once
// Whether bytes are one whole SysEx message, as sent and stored whole.

#include <cstddef>
#include <cstdint>
#include <span>

namespace pelikor::midi {

// The longest request sent to ask a synthesizer for a message: requests are
// no slots, and some are longer than a slot's 16 bytes (42 is seen).
inline constexpr std::size_t kLongestRequest = 256;

// F0, data bytes below 80 hex, then F7, and nothing after it; at most
// max_length bytes in all.
[[nodiscard]] bool IsWholeSysex(std::span<const std::uint8_t> bytes, std::size_t max_length);

}  // namespace pelikor::midi
