#pragma once
// Whether bytes are one whole SysEx message, as sent and stored whole.

#include <cstddef>
#include <cstdint>
#include <span>

namespace pelikor::midi {

// F0, data bytes below 80 hex, then F7, and nothing after it; at most
// max_length bytes in all.
[[nodiscard]] bool IsWholeSysex(std::span<const std::uint8_t> bytes, std::size_t max_length);

}  // namespace pelikor::midi
