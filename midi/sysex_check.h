#pragma once
// The MIDI layer's name for the one SysEx rule (core/sysex_check.h).

#include "core/sysex_check.h"

namespace pelikor::midi {

// The longest request sent to ask a synthesizer for a message: requests are
// no slots, and some are longer than a slot's 16 bytes (42 is seen).
inline constexpr std::size_t kLongestRequest = 256;

using pelikor::IsWholeSysex;

}  // namespace pelikor::midi
