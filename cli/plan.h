#pragma once
// Everything the user asked for, checked before the port is touched: the
// position, what to write, the backup file's name, the restore file and
// which of its slots to write, the MIDI system and how long a capture waits.

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "backup/backup_file.h"
#include "cli/arguments.h"
#include "core/result.h"
#include "midi/midi_system.h"
#include "slots/transfer_engine.h"

namespace pelikor::cli {

struct Plan {
  CommandKind command = CommandKind::kProbe;
  int position = 0;                      // read, send, capture
  std::vector<int> positions;            // backup, compare; send, capture: the slots in turn (position is the first)
  std::vector<WriteItem> writes;         // write (one), restore; compare: what the file holds; from a .syx only the message
  WriteOptions options;                  // write, restore
  std::string file;                      // backup, restore, compare; undo: the undo file put back
  // undo without a file: the greeting (UTF-8) the chosen file recorded, which
  // the device must give (empty: the file recorded none); nullopt: named.
  std::optional<std::string> undo_device;
  std::string note;                      // said before the port is opened (how an undo file was chosen)
  std::string port;                      // names the undo file
  bool undo = false;                     // write, restore, capture, undo: record an undo file
  backup::BackupFormat format = backup::BackupFormat::kUnknown;
  std::string midi;                                      // send, capture: the port as typed
  midi::MidiApiChoice midi_system = midi::MidiApiChoice::kAuto;  // midi-ports, send, capture
  std::optional<std::chrono::milliseconds> timeout;     // capture, for each message; none: until stopped
  std::chrono::milliseconds interval{100};               // send: the pause between messages
  std::vector<std::uint8_t> request;                     // capture: sent first to `to` when not empty
  std::string to;                                        // capture: the MIDI output of the request
};

// The plan, or the Czech reason the request cannot be carried out (exit 2).
[[nodiscard]] Result<Plan, std::string> MakePlan(const Request& r);

}  // namespace pelikor::cli
