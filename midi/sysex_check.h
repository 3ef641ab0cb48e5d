#pragma once
// The MIDI layer's name for the one SysEx rule (core/sysex_check.h).

#include "core/sysex_check.h"

namespace pelikor::midi {

using pelikor::IsWholeSysex;

}  // namespace pelikor::midi
