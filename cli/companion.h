#pragma once
// The companion's commands over the slot operations: each carries out a
// checked plan on a connected link, sends the end command, and says what it
// did. Results are printed only once the device has answered the end
// command; errors are said as they happen.

#include <functional>
#include <optional>
#include <stop_token>
#include <string>
#include <vector>

#include "backup/backup_entry.h"
#include "cli/arguments.h"
#include "cli/console.h"
#include "cli/midi_ports.h"
#include "cli/plan.h"
#include "core/result.h"
#include "device/device_link.h"

namespace pelikor::cli {

// backup: whether its file can be written, found before the port is touched
// (a temporary file is made in the target's folder and removed); kNotSaved
// with the reason said when not. Nothing for the other commands.
[[nodiscard]] std::optional<Exit> CheckTarget(const Plan& plan, Console& console);

// Opens the port and probes: the greeting, or kDevice with the reason said.
[[nodiscard]] Result<std::string, Exit> ConnectTo(DeviceLink& link, const std::string& port, Console& console);

// kReadSlots: what becomes of the slots read (plan.positions, all of them,
// in order): the lines to print once the device has answered the end
// command, or the exit, its reason said.
using ReadSink = std::function<Result<std::vector<std::string>, Exit>(const std::vector<backup::BackupEntry>& read)>;

// Carries out plan on the connected link, send and capture through the port
// of midi that OpenMidiPorts opened. A stop is honoured between slots (the
// slot begun is finished) and ends a capture's wait; then the end command is
// sent as always. A device that does not answer the end command fails the run.
// kStopped: a stop came before all was done; kNotSaved: the slots were read
// but the backup file could not be written.
[[nodiscard]] Exit Carry(const Plan& plan, DeviceLink& link, const std::string& greeting, Console& console,
                         std::stop_token stop = {}, const MidiPorts& midi = {}, const ReadSink& sink = {});

}  // namespace pelikor::cli
