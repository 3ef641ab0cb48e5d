#pragma once
// The command line: CLI11 with Czech help and Czech usage errors. Values are
// taken as text here and checked by the plan (cli/plan.h).

#include <optional>
#include <string>
#include <vector>

#include "cli/console.h"
#include "core/result.h"

namespace pelikor::cli {

// The exit codes, as --help lists them (kHelpFooter).
enum class Exit {
  kDone = 0,
  kDevice = 1,     // the device, the port or MIDI failed
  kUsage = 2,      // the arguments or the file given are not right
  kNotSaved = 3,   // the backup file cannot be written where it was to go
  kStopped = 4,    // stopped by a signal (Ctrl+C, SIGTERM, SIGHUP; on Windows Ctrl+Break, a closed console) before the work was done
  kDiffers = 5,    // compare: the device does not hold what the file does
};

enum class CommandKind {
  kProbe, kRead, kWrite, kBackup, kRestore, kMidiPorts, kSend, kCapture, kUndo, kPorts, kCompare,
  kCollection,  // collection ...: see CollectionRequest
  kReadSlots,   // not typed: the slots a collection command reads (add, save-set)
};

// collection's own commands.
enum class CollectionCommand { kImport, kFind, kShow, kPut, kAdd, kSets, kSaveSet, kApplySet, kExport };

struct CollectionRequest {
  CollectionCommand command = CollectionCommand::kFind;
  std::string file;                 // --collection; empty: the default file
  std::vector<std::string> paths;   // import
  std::string text;                 // find
  std::optional<std::string> tag;   // find, export
  std::string id;                   // show, put: as typed
  std::string name;                 // save-set, apply-set; export --set
  bool by_set = false;              // export --set
  std::string export_file;          // export
};

// Whether the collection command works on the device (needs --port).
[[nodiscard]] bool UsesDevice(CollectionCommand c);

struct Request {
  CommandKind command = CommandKind::kProbe;
  std::string port;                        // every command but ports and midi-ports
  bool trace = false;
  std::string position;                    // read, write, send, capture: as typed
  std::optional<std::string> description;  // write
  std::optional<std::string> data;         // write
  std::string file;                        // backup, restore, compare, undo (empty: the newest undo file)
  std::string slots;                       // backup, restore, compare: as typed; empty: the default
  bool verify = true;                      // write, restore
  bool full = false;                       // write, restore: every cell
  bool undo = true;                        // write, restore, capture, undo: record an undo file
  std::string midi;                        // send, capture: the MIDI port as typed
  std::string midi_system;                 // midi-ports, send, capture: as typed; empty: either
  std::optional<std::string> timeout;      // capture: seconds as typed
  std::optional<std::string> interval;     // send: milliseconds as typed
  std::optional<std::string> request;      // capture: the request message, hex as typed
  std::string to;                          // capture: the MIDI output the request goes to
  bool json = false;                       // ports
  bool probe = false;                      // ports: probe each port
  std::vector<std::string> probe_ports;    // ports --probe PORT…: only these; none: each listed but the console
  CollectionRequest collection;            // collection
};

// The request (args without the program's name), or how the program ends:
// kDone once help or the version was printed, kUsage once a usage error was said.
[[nodiscard]] Result<Request, Exit> ParseArguments(const std::vector<std::string>& args, Console& console);

}  // namespace pelikor::cli
