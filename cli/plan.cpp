/*
 * Turns a parsed Request into a Plan, or into the first PlanError met, without sending anything to
 * the device. MakePlan runs through blocks guarded by the command: positions, MIDI options, the
 * gated text of a write, then files. A file to be written or compared goes through Loaded and then
 * JsonWrites or SyxWrites, which pair its cells with slots. Those two dereference the parsed slot
 * list without a test, so MakePlan must have accepted the same list before it calls them.
 */
#include "cli/plan.h"

#include <algorithm>
#include <charconv>
#include <cctype>

#include "backup/json_backup.h"
#include "backup/slot_file_load.h"
#include "backup/undo_file.h"
#include "cli/cli_messages.h"
#include "cli/slot_list.h"
#include "midi/sysex_check.h"
#include "slots/entry_gate.h"
#include "slots/slot_address.h"
#include "slots/slot_text_codec.h"
#include "wording/escaped.h"
#include "wording/format.h"

namespace pelikor::cli {

using wording::Format;
using wording::Sentence;

namespace {

PlanError Refused(PlanErrc code, std::string given = {}) {
  PlanError e;
  e.code = code;
  e.given = std::move(given);
  return e;
}

// The file through the one loading of slot files, taken whole or not at
// all: each refused entry is named, and then nothing is written.
Result<backup::LoadedSlots, PlanError> Loaded(const std::string& file, backup::BackupFormat format) {
  PlanError refused = Refused(PlanErrc::kFileRefused, file);
  const auto bytes = backup::ReadBackupFile(file);
  if (!bytes) {
    refused.refusals.push_back(bytes.error());
    return Fail(std::move(refused));
  }
  auto loaded = backup::LoadSlotBytes(*bytes, format);
  if (!loaded) {
    refused.refusals.push_back(loaded.error());
    return Fail(std::move(refused));
  }
  // A load can succeed and still hold refused entries. They are all gathered before failing, so
  // the user sees every one in a single run.
  for (const EntryRefusal& r : loaded->refused) refused.refusals.push_back(backup::RefusalError(r));
  if (!refused.refusals.empty()) return Fail(std::move(refused));
  return std::move(*loaded);
}

// Selects the file's entries named in slots, in the order the file gives them; an empty list takes
// them all, which is how undo calls it. comparing changes nothing in the selection and only marks
// the error, for its wording.
Result<std::vector<WriteItem>, PlanError> JsonWrites(const std::string& file, const backup::LoadedSlots& loaded,
                                                     const std::string& slots, bool comparing = false) {
  std::vector<int> wanted;
  if (!slots.empty()) wanted = *ParseSlotList(slots);
  std::vector<WriteItem> writes;
  std::vector<bool> in_file(kSlotCount, false);
  for (const PlacedSlot& e : loaded.entries) {
    // Marked before the selection, so it records what the file holds, not what was chosen. The
    // position is used as an index and must lie below kSlotCount.
    in_file[static_cast<std::size_t>(e.position)] = true;
    // binary_search needs the wanted positions in rising order.
    if (slots.empty() || std::binary_search(wanted.begin(), wanted.end(), e.position))
      writes.push_back({e.position, e.cells, std::nullopt});
  }
  // Comes before the check for missing slots, so a complete miss gets its own error. With slots 1
  // and 2 in the file, a list of 5 ends here, while a list of 2 and 5 goes on and is refused below
  // with slot 5 as missing.
  if (writes.empty()) return Fail(Refused(PlanErrc::kNothingSelected, file));
  // Named slots the file lacks would be passed over without a word.
  std::vector<int> missing;
  for (const int p : wanted)
    if (!in_file[static_cast<std::size_t>(p)]) missing.push_back(p);
  if (!missing.empty()) {
    PlanError e = Refused(PlanErrc::kSlotsNotInFile, file);
    e.slots = std::move(missing);
    e.comparing = comparing;
    return Fail(std::move(e));
  }
  return writes;
}

// Pairs messages with slots purely by order, since the k-th message goes to the k-th listed
// position: two messages for slots 4 and 9 become writes to 4 and 9.
Result<std::vector<WriteItem>, PlanError> SyxWrites(const std::string& file, const backup::LoadedSlots& loaded,
                                                    const std::string& slots, bool comparing) {
  // Loaded from slot 0: message k is entry k, those past slot 63 only counted.
  const auto count = static_cast<std::size_t>(loaded.extent.messages);
  if (count == 0) return Fail(Refused(PlanErrc::kNoMessages, file));
  // In order into the listed slots; without a list, from slot 0 on.
  const std::vector<int> positions = *ParseSlotList(slots);
  // Must stand before the loop that indexes entries: messages past slot 63 are counted but have no
  // entry. Five messages for three slots are refused with messages 5 and wanted 3, not cut short.
  if (count > positions.size()) {
    PlanError e = Refused(PlanErrc::kTooManyMessages, file);
    e.messages = count;
    e.wanted = positions.size();
    return Fail(std::move(e));
  }
  // Named slots left without a message would be passed over without a word.
  if (!slots.empty() && count < positions.size()) {
    // Two messages for slots 4 to 7 are refused with slots 6 and 7 named. Without a list a short
    // file is fine, and the remaining slots get no write.
    PlanError e = Refused(PlanErrc::kSlotsWithoutMessage, file);
    e.messages = count;
    e.wanted = positions.size();
    e.slots.assign(positions.begin() + static_cast<std::ptrdiff_t>(count), positions.end());
    e.comparing = comparing;
    return Fail(std::move(e));
  }
  std::vector<WriteItem> writes;
  for (std::size_t i = 0; i < count; ++i) writes.push_back({positions[i], loaded.entries[i].cells, std::nullopt});
  return writes;
}

// Ignores case. No name means the automatic choice, while nullopt means an unknown name, which the
// caller refuses.
std::optional<midi::MidiApiChoice> MidiSystemNamed(std::string_view name) {
  std::string lower(name);
  // tolower is undefined for negative values other than EOF, so a char above 127 has to pass
  // through unsigned char.
  for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  if (lower.empty()) return midi::MidiApiChoice::kAuto;
  if (lower == "alsa") return midi::MidiApiChoice::kAlsa;
  if (lower == "jack") return midi::MidiApiChoice::kJack;
  return std::nullopt;
}

}  // namespace

Result<Plan, PlanError> MakePlan(const Request& r) {
  Plan plan;
  plan.command = r.command;
  plan.options = {!r.full, r.verify};
  const bool uses_midi =
      r.command == CommandKind::kMidiPorts || r.command == CommandKind::kSend || r.command == CommandKind::kCapture;
  if (r.command == CommandKind::kRead || r.command == CommandKind::kWrite) {
    const auto position = ParsePosition(r.position);
    if (!position) return Fail(Refused(PlanErrc::kBadPosition, r.position));
    plan.position = *position;
  }
  if (r.command == CommandKind::kSend || r.command == CommandKind::kCapture) {
    // An empty list would mean all 64 slots: a position must be given.
    const auto positions = r.position.empty() ? std::nullopt : ParseSlotList(r.position);
    if (!positions) return Fail(Refused(PlanErrc::kBadPositions, r.position));
    plan.positions = *positions;
    plan.position = plan.positions.front();
  }
  if (r.command == CommandKind::kSend && r.interval) {
    const auto& t = *r.interval;
    int ms = -1;
    const auto [end, ec] = std::from_chars(t.data(), t.data() + t.size(), ms);
    // from_chars stops at the first character it cannot use, so the end must be compared too:
    // "50ms" parses as 50 but is refused. So are -1 and 60001, while 0 and 60000 pass.
    if (t.empty() || ec != std::errc() || end != t.data() + t.size() || ms < 0 || ms > 60000)
      return Fail(Refused(PlanErrc::kBadInterval, t));
    plan.interval = std::chrono::milliseconds(ms);
  }
  // True when exactly one of the two is given; an empty --to counts as not given.
  if (r.command == CommandKind::kCapture && (r.request.has_value() != !r.to.empty()))
    return Fail(Refused(PlanErrc::kRequestWithoutTo));
  if (r.command == CommandKind::kCapture && r.request) {
    auto bytes = ParseMessageHex(*r.request, midi::kLongestRequest);
    if (!bytes || !midi::IsWholeSysex(*bytes, midi::kLongestRequest))
      return Fail(Refused(PlanErrc::kBadRequest, *r.request));
    plan.request = std::move(*bytes);
    plan.to = r.to;
  }
  if (uses_midi) {
    const auto system = MidiSystemNamed(r.midi_system);
    if (!system) return Fail(Refused(PlanErrc::kBadMidiSystem, r.midi_system));
    plan.midi_system = *system;
    plan.midi = r.midi;
  }
  // A missing timeout leaves plan.timeout empty, which means waiting until stopped. A value that
  // does not parse would end up with that same meaning, so it is refused.
  if (r.command == CommandKind::kCapture && r.timeout) {
    plan.timeout = ParseSeconds(*r.timeout);
    if (!plan.timeout) return Fail(Refused(PlanErrc::kBadTimeout, *r.timeout));
  }
  if (r.command == CommandKind::kWrite) {
    // Through the entry gate: what the device cannot hold is refused by
    // name, never sent in part.
    auto field = GateDescriptionText(r.description.value_or(""));
    if (!field) {
      PlanError e = Refused(PlanErrc::kBadDescription);
      // The gate is called without a slot, so Placed adds the position, which the first block has
      // already parsed.
      e.entry = Placed(field.error(), plan.position);
      return Fail(std::move(e));
    }
    // An empty --data is no message: the slot keeps its own.
    std::optional<Message> message;
    if (const std::string data = r.data.value_or(""); !data.empty()) {
      auto gated = GateMessageHex(data);
      if (!gated) {
        PlanError e = Refused(PlanErrc::kBadData);
        e.entry = Placed(gated.error(), plan.position);
        return Fail(std::move(e));
      }
      message = std::move(*gated);
    }
    // A missing description was gated as empty text, so the write always carries a description,
    // while its message may be absent.
    plan.writes.push_back({plan.position, {std::move(*field), std::move(message)}, std::nullopt});
  }
  if (r.command == CommandKind::kBackup || r.command == CommandKind::kRestore || r.command == CommandKind::kCompare) {
    const auto positions = ParseSlotList(r.slots);
    if (!positions) return Fail(Refused(PlanErrc::kBadSlots, r.slots));
    plan.positions = *positions;
    plan.file = r.file;
    plan.format = backup::FormatOf(r.file);
    // The file name alone decides the format here, before anything is read.
    if (plan.format == backup::BackupFormat::kUnknown) return Fail(Refused(PlanErrc::kBadFileName, r.file));
  }
  plan.port = r.port;
  const bool writes = r.command == CommandKind::kWrite || r.command == CommandKind::kRestore ||
                      r.command == CommandKind::kCapture || r.command == CommandKind::kUndo;
  plan.undo = writes && r.undo;
  // Checked while planning, so that a write meant to be undoable is refused before it starts when
  // there is nowhere to record it.
  if (plan.undo && backup::UndoFolder().empty()) return Fail(Refused(PlanErrc::kNoUndoFolder));
  if (r.command == CommandKind::kUndo) {
    // As a restore of the whole file would: only what differs, verified.
    plan.options = {};
    plan.file = r.file;
    if (plan.file.empty()) {
      const std::string folder = backup::UndoFolder();
      const auto newest = backup::NewestUndoFileFor(folder, r.port);
      if (!newest) {
        // other_ports separates a folder with nothing to offer from one whose undo files belong to
        // other ports.
        if (newest.error().other_ports == 0) return Fail(Refused(PlanErrc::kNoUndoFile, folder));
        PlanError e = Refused(PlanErrc::kNoUndoFileForPort, folder);
        e.port = r.port;
        e.other_ports = newest.error().other_ports;
        return Fail(std::move(e));
      }
      plan.file = newest->path;
      plan.undo_device = newest->info.device;
      if (newest->by_name) plan.note = Format(msg::kUndoChosenByName, plan.file, wording::EscapedText(r.port));
    }
    plan.format = backup::BackupFormat::kJson;
    // A named undo file is JSON whatever its name.
    const auto loaded = Loaded(plan.file, backup::BackupFormat::kJson);
    if (!loaded) return Fail(loaded.error());
    auto undone = JsonWrites(plan.file, *loaded, {});
    if (!undone) return Fail(undone.error());
    plan.writes = std::move(*undone);
  }
  if (r.command == CommandKind::kRestore || r.command == CommandKind::kCompare) {
    // compare: what the file holds, as a restore of it would write it.
    const bool comparing = r.command == CommandKind::kCompare;
    const auto loaded = Loaded(r.file, plan.format);
    if (!loaded) return Fail(loaded.error());
    auto writes = plan.format == backup::BackupFormat::kJson ? JsonWrites(r.file, *loaded, r.slots, comparing)
                                                             : SyxWrites(r.file, *loaded, r.slots, comparing);
    if (!writes) return Fail(writes.error());
    plan.writes = std::move(*writes);
    if (r.command == CommandKind::kCompare) {
      // The list parsed above can be wider than the file, as no --slots stands for all 64. With
      // slots 3 and 9 in the file, positions becomes just 3 and 9, in step with writes.
      plan.positions.clear();
      for (const WriteItem& w : plan.writes) plan.positions.push_back(w.position);
    }
  }
  return plan;
}

}  // namespace pelikor::cli
