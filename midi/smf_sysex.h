#pragma once
// The SysEx messages of a Standard MIDI File (.mid, formats 0, 1 and 2):
// each F0 event, joined with the F7 continuation events that follow it until
// one ends with F7, becomes one whole message. An F7 "escape" event outside a
// message is kept only when it holds one whole message itself. Real-time
// bytes (F8-FF) inside those events are left out of the message, as a MIDI
// receiver would. Every other event is read past; chunks other than tracks
// are skipped.

#include <cstdint>
#include <span>
#include <vector>

#include "core/result.h"

namespace pelikor::midi {

// Every message is whole (midi::IsWholeSysex at its own length).
struct SmfMessage {
  int track = 0;          // from 0, in file order
  long long offset = 0;   // of the event's status byte in the file
  std::vector<std::uint8_t> bytes;  // F0 ... F7
};

enum class SmfErrc {
  kNotMidiFile,     // no "MThd" header of at least 6 bytes at the start
  kTruncated,       // a chunk, an event or a length runs past its end
  kBadLength,       // a variable-length number of more than 4 bytes
  kNoStatus,        // a data byte where an event must start, with no running status
  kUnterminated,    // a SysEx message not ended by F7 when its track ends or another starts
  kBadStatus,       // a status byte no track may hold (F1-F6, F8-FE)
  kDataByte,        // a SysEx message holding a status byte (80-F7) before its F7
};

struct SmfError {
  SmfErrc code = SmfErrc::kNotMidiFile;
  long long offset = 0;  // where the fault was found
};

[[nodiscard]] Result<std::vector<SmfMessage>, SmfError> SmfSysexMessages(std::span<const std::uint8_t> bytes);

}  // namespace pelikor::midi
