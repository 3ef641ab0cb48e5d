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
#include "slots/entry_gate.h"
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

// Why a request cannot be carried out (exit 2); worded by PlanErrorText.
enum class PlanErrc {
  kBadPosition,          // read, write: given is the position typed
  kBadPositions,         // send, capture: given is the list typed
  kBadInterval,          // given: the --interval typed
  kRequestWithoutTo,     // --request without --to, or the other way round
  kBadRequest,           // given: the --request typed
  kBadMidiSystem,        // given: the --midi-system typed
  kBadTimeout,           // given: the --timeout typed
  kBadDescription,       // write: entry says why
  kBadData,              // write: entry says why
  kBadSlots,             // given: the --slots typed
  kBadFileName,          // given: the file named, neither .json nor .syx
  kNoUndoFolder,         // no folder for undo files can be found
  kNoUndoFile,           // given: the undo folder, which holds none
  kNoUndoFileForPort,    // given: the undo folder; none for port, other_ports of others
  kFileRefused,          // given: the file; refusals: each thing wrong with it
  kNothingSelected,      // given: the file, which holds none of the slots named
  kSlotsNotInFile,       // given: the file; slots: those named it lacks
  kNoMessages,           // given: the .syx file, without a message
  kTooManyMessages,      // given: the .syx file; messages of it, more than wanted slots
  kSlotsWithoutMessage,  // given: the .syx file; messages of it, fewer than wanted; slots: those left without
};

struct PlanError {
  PlanErrc code = PlanErrc::kBadPosition;
  std::string given;
  std::vector<int> slots;
  std::size_t messages = 0, wanted = 0;
  bool comparing = false;  // kSlotsNotInFile, kSlotsWithoutMessage: a compare's, not a restore's
  std::optional<EntryRefusal> entry;
  std::vector<backup::BackupError> refusals;
  std::string port;
  int other_ports = 0;
};

// The plan, or why the request cannot be carried out.
[[nodiscard]] Result<Plan, PlanError> MakePlan(const Request& r);

}  // namespace pelikor::cli
