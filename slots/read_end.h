#pragma once
// Where a read of a slot's message stops: the device's one rule for it, for
// the reads themselves and for what a written message will read back as.

#include <cstdint>
#include <optional>
#include <vector>

namespace pelikor {

// Whether a read of a message stops after its byte index (0-15) holding
// value: an F7 as the 2nd to 15th byte ends it; else it takes all 16.
[[nodiscard]] bool EndsRead(int index, std::int32_t value);

// What a read of the slot returns once message is written and verified:
// message up to its first F7 as byte 2-15 (the read stops there), or all
// 16 bytes. nullopt when a read would go on past message into bytes that
// were not written.
[[nodiscard]] std::optional<std::vector<std::uint8_t>> ReadBackView(const std::vector<std::uint8_t>& message);

}  // namespace pelikor
