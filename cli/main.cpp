// pelikor-cli: one slot, a whole-device backup and restore, and a wire trace,
// on the same device link as the window.

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include <CLI/CLI.hpp>

#include "cli/backup_file.h"
#include "cli/cli_platform.h"
#include "cli/cli_messages.h"
#include "cli/device_session.h"
#include "cli/format.h"
#include "cli/progress.h"
#include "cli/slot_list.h"
#include "cli/trace_printer.h"
#include "core/cp1250.h"
#include "device/commands.h"
#include "slots/slot_address.h"
#include "slots/slot_contents.h"

namespace {

using namespace pelikor;
using namespace pelikor::cli;

constexpr int kExitOk = 0;
constexpr int kExitDevice = 1;
constexpr int kExitUsage = 2;

// The pacing of one transfer, from the command table.
std::chrono::milliseconds ReadPacing() {
  return Lookup(Command::kBankSelect).wait_after + kDescriptionLength * Lookup(Command::kCharRead).wait_after;
}
std::chrono::milliseconds WritePacing(std::size_t bytes) {
  return Lookup(Command::kBankSelect).wait_after + kDescriptionLength * Lookup(Command::kCharWrite).wait_after +
         static_cast<int>(bytes) * Lookup(Command::kByteWrite).wait_after;
}

int Fail(int code, const std::string& why) {
  std::fprintf(stderr, "pelikor-cli: %s\n", why.c_str());
  return code;
}

struct Options {
  std::string port;
  bool trace = false;
  int position = 0;
  std::string description, data, file, slots;
  bool verify = false;
};

// Connects, or says why not.
std::unique_ptr<DeviceSession> Open(const Options& o, TracePrinter* trace, int& code) {
  auto session = std::make_unique<DeviceSession>(o.port, trace);
  if (Outcome c = session->Connect(); !c.ok) {
    code = Fail(kExitDevice, c.error);
    return nullptr;
  }
  return session;
}

void PrintSlot(const SlotContent& s) {
  std::printf("%d\t%s\t%s\n", s.position, Cp1250ToUtf8ForDisplay(s.description).c_str(), s.message_hex.c_str());
}

int Probe(DeviceSession& d) {
  std::printf("%s\n", Cp1250ToUtf8ForDisplay(d.Greeting()).c_str());
  return kExitOk;
}

int ReadOne(DeviceSession& d, const Options& o) {
  SlotContent s;
  if (Outcome r = d.Read(o.position, s); !r.ok) return Fail(kExitDevice, r.error);
  PrintSlot(s);
  return kExitOk;
}

// Writes and, with --verify, reads back.
int WriteChecked(DeviceSession& d, const SlotContent& s, bool verify) {
  std::string note;
  if (Outcome w = d.Write(s, verify, note); !w.ok) return Fail(kExitDevice, w.error);
  if (!note.empty()) std::fprintf(stderr, "pelikor-cli: %s\n", note.c_str());
  return kExitOk;
}

int Backup(DeviceSession& d, const Options& o, const std::vector<int>& positions) {
  std::vector<SlotContent> read;
  {
    Progress progress(static_cast<int>(positions.size()), ReadPacing());
    for (int p : positions) {
      if (os::StopRequested()) break;
      progress.Show(p, static_cast<int>(read.size()));
      SlotContent s;
      if (Outcome r = d.Read(p, s); !r.ok) return Fail(kExitDevice, r.error);
      read.push_back(s);
    }
  }
  if (os::StopRequested()) return Fail(kExitDevice, Format(msg::kInterrupted, read.size(), positions.size()));
  std::string bytes;
  if (FormatOf(o.file) == BackupFormat::kJson) {
    bytes = JsonBackup(read, d.Greeting());
  } else {
    std::vector<std::string> skipped;
    bytes = SyxBackup(read, skipped);
    for (const auto& s : skipped) std::fprintf(stderr, "pelikor-cli: %s\n", s.c_str());
  }
  std::string error;
  if (!ReplaceFile(o.file, bytes, error)) return Fail(kExitUsage, error);
  std::printf("%s\n", Format(msg::kBackupDone, read.size(), o.file).c_str());
  return kExitOk;
}

int Restore(DeviceSession& d, const Options& o, const std::vector<SlotContent>& entries,
            const std::vector<int>& positions) {
  std::vector<SlotContent> chosen;
  for (const auto& e : entries)
    if (std::find(positions.begin(), positions.end(), e.position) != positions.end()) chosen.push_back(e);
  std::chrono::milliseconds pacing{0};
  for (const auto& e : chosen) pacing += WritePacing(e.message_hex.size() / 2);
  int done = 0;
  {
    Progress progress(static_cast<int>(chosen.size()),
                      chosen.empty() ? pacing : pacing / static_cast<int>(chosen.size()));
    for (const auto& e : chosen) {
      if (os::StopRequested()) break;
      progress.Show(e.position, done);
      if (int code = WriteChecked(d, e, o.verify); code != kExitOk) return code;
      ++done;
    }
  }
  if (os::StopRequested()) return Fail(kExitDevice, Format(msg::kInterrupted, done, chosen.size()));
  std::printf("%s\n", Format(msg::kRestoreDone, done).c_str());
  return kExitOk;
}

}  // namespace

int main(int argc, char** argv) {
  Options o;
  CLI::App app{"Pelikor companion: read, write, back up and restore the device's slots."};
  app.require_subcommand(1);
  // On Windows CLI11 would take "/path/b.json" for an option "/path".
  app.allow_windows_style_options(false);
  app.add_option("--port", o.port, "serial port: COM1, /dev/ttyUSB0, ...")->required();
  app.add_flag("--trace", o.trace, "print every command and reply line on standard error");

  auto* probe = app.add_subcommand("probe", "print the device's greeting");
  auto* read = app.add_subcommand("read", "print a slot: position, description, message");
  read->add_option("POS", o.position, "slot position")->required()->check(CLI::Range(0, kSlotCount - 1));
  auto* write = app.add_subcommand("write", "write a slot");
  write->add_option("POS", o.position, "slot position")->required()->check(CLI::Range(0, kSlotCount - 1));
  write->add_option("--description", o.description, "at most 16 characters")->required();
  write->add_option("--data", o.data, "message bytes in hex, e.g. \"F0 7E 7F 09 01 F7\"")->required();
  write->add_flag("--verify", o.verify, "read the slot back and compare");
  auto* backup = app.add_subcommand("backup", "read slots into FILE (.json or .syx)");
  backup->add_option("FILE", o.file, "backup file")->required();
  backup->add_option("--slots", o.slots, "e.g. 0-7,12 (default: all 64)");
  auto* restore = app.add_subcommand("restore", "write the slots of a .json backup");
  restore->add_option("FILE", o.file, "backup file (.json)")->required();
  restore->add_option("--slots", o.slots, "e.g. 0-7,12 (default: all in the file)");
  restore->add_flag("--verify", o.verify, "read each slot back and compare");

  os::PrepareConsole();
  const std::vector<std::string> args = os::Utf8Arguments(argc, argv);
  std::vector<const char*> arg_ptrs;
  for (const auto& a : args) arg_ptrs.push_back(a.c_str());
  try {
    app.parse(static_cast<int>(arg_ptrs.size()), arg_ptrs.data());
  } catch (const CLI::ParseError& e) {
    const int code = app.exit(e);
    return code == 0 ? kExitOk : kExitUsage;
  }

  // Everything the user gave is checked before the port is touched.
  const auto positions = ParseSlotList(o.slots);
  if (!positions) return Fail(kExitUsage, Format(msg::kBadSlots, o.slots));
  SlotContent to_write;
  std::vector<SlotContent> entries;
  if (*write) {
    const auto description = Utf8ToCp1250(o.description);
    const auto data = NormalizeMessageHex(o.data);
    if (!description || !DescriptionField(*description)) return Fail(kExitUsage, std::string(msg::kBadDescription));
    if (!data) return Fail(kExitUsage, Format(msg::kBadData, o.data));
    to_write = {o.position, *description, *data};
  }
  if (*backup && FormatOf(o.file) == BackupFormat::kUnknown) return Fail(kExitUsage, Format(msg::kBadFileName, o.file));
  if (*restore) {
    std::string error;
    if (!LoadJsonBackup(o.file, entries, error)) return Fail(kExitUsage, error);
  }

  os::CatchStopRequest();
  std::unique_ptr<TracePrinter> trace = o.trace ? std::make_unique<TracePrinter>() : nullptr;
  int code = kExitOk;
  auto session = Open(o, trace.get(), code);
  if (!session) return code;
  if (*probe) code = Probe(*session);
  if (*read) code = ReadOne(*session, o);
  if (*write) {
    code = WriteChecked(*session, to_write, o.verify);
    if (code == kExitOk) std::printf("%s\n", Format(o.verify ? msg::kVerified : msg::kWritten, o.position).c_str());
  }
  if (*backup) code = Backup(*session, o, *positions);
  if (*restore) code = Restore(*session, o, entries, *positions);
  session.reset();  // the end command
  return code;
}
