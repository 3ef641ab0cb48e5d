#pragma once
// The Czech wording of MIDI failures, for the library window and the
// companion alike.

#include <optional>
#include <string>

#include "midi/capture_result.h"
#include "midi/midi_error.h"

namespace pelikor::wording {

// The text for an error; empty for none.
[[nodiscard]] std::string MidiErrorText(const midi::MidiError& error);
// The text for a send of the message of slot position (none: a message of
// no slot) that failed: MidiErrorText, the slot named where the message may
// have gone nowhere.
[[nodiscard]] std::string MidiSendText(const midi::MidiError& error, std::optional<int> position);
// The text for a capture that did not give a message; empty for kCaptured.
// Byte offsets count from 0, F0 being byte 0.
[[nodiscard]] std::string CaptureText(const midi::CaptureResult& result);

}  // namespace pelikor::wording
