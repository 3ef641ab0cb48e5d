#pragma once
// What a SysEx message means, as a short Czech text for a column or a line:
// "Roland", "GM System On", "Master Volume 100 %", "výrobce 09 (neznámý)".

#include <cstdint>
#include <span>
#include <string>

namespace pelikor::wording {

// Empty for bytes that are no whole SysEx message. Universal messages sent
// to one device (not 7F, all) name it: "Identity Request (zařízení 10)".
[[nodiscard]] std::string MeaningText(std::span<const std::uint8_t> bytes);

}  // namespace pelikor::wording
