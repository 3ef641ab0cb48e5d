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
#include "wording/entry_text.h"
#include "wording/error_text.h"
#include "wording/escaped.h"
#include "wording/format.h"
#include "wording/messages.h"

namespace pelikor::cli {

using wording::BackupErrorText;
using wording::Format;
using wording::Sentence;

namespace {

using Planned = Result<Plan, std::string>;

// 0, 2, 3, 4, 7 -> "0, 2-4, 7": rising positions, runs as ranges.
std::string ListText(const std::vector<int>& positions) {
  std::string out;
  for (std::size_t i = 0; i < positions.size();) {
    std::size_t j = i;
    while (j + 1 < positions.size() && positions[j + 1] == positions[j] + 1) ++j;
    if (!out.empty()) out += ", ";
    out += std::to_string(positions[i]);
    if (j > i) out += "-" + std::to_string(positions[j]);
    i = j + 1;
  }
  return out;
}

// What each file kind's refusal of a --slots that does not fit says: nothing was written, or compared.
struct SlotsRefusals {
  std::string_view not_in_json;     // file, the slots it lacks
  std::string_view short_syx;       // file, its messages, the slots, the slots left without one
};
constexpr SlotsRefusals kRestoreRefusals{msg::kSelectedNotInFile, msg::kSlotsWithoutMessage};
constexpr SlotsRefusals kCompareRefusals{msg::kSelectedNotInFileToCompare, msg::kSlotsWithoutMessageToCompare};

// The file through the one loading of slot files, taken whole or not at
// all: each refused entry is named, and then nothing is written.
Result<backup::LoadedSlots, std::string> Loaded(const std::string& file, backup::BackupFormat format) {
  const auto bytes = backup::ReadBackupFile(file);
  if (!bytes) return Fail(BackupErrorText(bytes.error(), file));
  auto loaded = backup::LoadSlotBytes(*bytes, format);
  if (!loaded) return Fail(BackupErrorText(loaded.error(), file));
  std::string refused;
  for (const EntryRefusal& r : loaded->refused)
    refused += (refused.empty() ? "" : "\n") + BackupErrorText(backup::RefusalError(r), file);
  if (!refused.empty()) return Fail(refused);
  return std::move(*loaded);
}

Result<std::vector<WriteItem>, std::string> JsonWrites(const std::string& file, const backup::LoadedSlots& loaded,
                                                       const std::string& slots,
                                                       const SlotsRefusals& refusals = kRestoreRefusals) {
  std::vector<int> wanted;
  if (!slots.empty()) wanted = *ParseSlotList(slots);
  std::vector<WriteItem> writes;
  std::vector<bool> in_file(kSlotCount, false);
  for (const PlacedSlot& e : loaded.entries) {
    in_file[static_cast<std::size_t>(e.position)] = true;
    if (slots.empty() || std::binary_search(wanted.begin(), wanted.end(), e.position))
      writes.push_back({e.position, e.cells, std::nullopt});
  }
  if (writes.empty()) return Fail(Format(msg::kNothingSelected, file));
  // Named slots the file lacks would be passed over without a word.
  std::vector<int> missing;
  for (const int p : wanted)
    if (!in_file[static_cast<std::size_t>(p)]) missing.push_back(p);
  if (!missing.empty()) return Fail(Format(refusals.not_in_json, file, ListText(missing)));
  return writes;
}

Result<std::vector<WriteItem>, std::string> SyxWrites(const std::string& file, const backup::LoadedSlots& loaded,
                                                      const std::string& slots, const SlotsRefusals& refusals) {
  // Loaded from slot 0: message k is entry k, those past slot 63 only counted.
  const auto count = static_cast<std::size_t>(loaded.extent.messages);
  if (count == 0) return Fail(Format(msg::kNoMessages, file));
  // In order into the listed slots; without a list, from slot 0 on.
  const std::vector<int> positions = *ParseSlotList(slots);
  if (count > positions.size()) return Fail(Format(msg::kTooManyMessages, file, count, positions.size()));
  // Named slots left without a message would be passed over without a word.
  if (!slots.empty() && count < positions.size()) {
    const std::vector<int> left(positions.begin() + static_cast<std::ptrdiff_t>(count), positions.end());
    return Fail(Format(refusals.short_syx, file, count, positions.size(), ListText(left)));
  }
  std::vector<WriteItem> writes;
  for (std::size_t i = 0; i < count; ++i) writes.push_back({positions[i], loaded.entries[i].cells, std::nullopt});
  return writes;
}

std::optional<midi::MidiApiChoice> MidiSystemNamed(std::string_view name) {
  std::string lower(name);
  for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  if (lower.empty()) return midi::MidiApiChoice::kAuto;
  if (lower == "alsa") return midi::MidiApiChoice::kAlsa;
  if (lower == "jack") return midi::MidiApiChoice::kJack;
  return std::nullopt;
}

}  // namespace

Result<Plan, std::string> MakePlan(const Request& r) {
  Plan plan;
  plan.command = r.command;
  plan.options = {!r.full, r.verify};
  const bool uses_midi =
      r.command == CommandKind::kMidiPorts || r.command == CommandKind::kSend || r.command == CommandKind::kCapture;
  if (r.command == CommandKind::kRead || r.command == CommandKind::kWrite) {
    const auto position = ParsePosition(r.position);
    if (!position) return Fail(Format(msg::kBadPositionText, r.position));
    plan.position = *position;
  }
  if (r.command == CommandKind::kSend || r.command == CommandKind::kCapture) {
    // An empty list would mean all 64 slots: a position must be given.
    const auto positions = r.position.empty() ? std::nullopt : ParseSlotList(r.position);
    if (!positions) return Fail(Format(msg::kBadPositions, r.position));
    plan.positions = *positions;
    plan.position = plan.positions.front();
  }
  if (r.command == CommandKind::kSend && r.interval) {
    const auto& t = *r.interval;
    int ms = -1;
    const auto [end, ec] = std::from_chars(t.data(), t.data() + t.size(), ms);
    if (t.empty() || ec != std::errc() || end != t.data() + t.size() || ms < 0 || ms > 60000)
      return Fail(Format(msg::kBadInterval, t));
    plan.interval = std::chrono::milliseconds(ms);
  }
  if (r.command == CommandKind::kCapture && (r.request.has_value() != !r.to.empty()))
    return Fail(std::string(msg::kRequestNeedsTo));
  if (r.command == CommandKind::kCapture && r.request) {
    auto bytes = ParseMessageHex(*r.request, midi::kLongestRequest);
    if (!bytes || !midi::IsWholeSysex(*bytes, midi::kLongestRequest))
      return Fail(Format(msg::kBadRequest, midi::kLongestRequest, *r.request));
    plan.request = std::move(*bytes);
    plan.to = r.to;
  }
  if (uses_midi) {
    const auto system = MidiSystemNamed(r.midi_system);
    if (!system) return Fail(Format(msg::kBadMidiSystem, r.midi_system));
    plan.midi_system = *system;
    plan.midi = r.midi;
  }
  if (r.command == CommandKind::kCapture && r.timeout) {
    plan.timeout = ParseSeconds(*r.timeout);
    if (!plan.timeout) return Fail(Format(msg::kBadTimeout, *r.timeout));
  }
  if (r.command == CommandKind::kWrite) {
    // Through the entry gate: what the device cannot hold is refused by
    // name, never sent in part.
    auto field = GateDescriptionText(r.description.value_or(""));
    if (!field) return Fail(wording::EntryRefusalText(Placed(field.error(), plan.position)));
    // An empty --data is no message: the slot keeps its own.
    std::optional<Message> message;
    if (const std::string data = r.data.value_or(""); !data.empty()) {
      auto gated = GateMessageHex(data);
      if (!gated)
        return Fail(wording::EntryRefusalText(Placed(gated.error(), plan.position)) + "\n" + std::string(msg::kBadData));
      message = std::move(*gated);
    }
    plan.writes.push_back({plan.position, {std::move(*field), std::move(message)}, std::nullopt});
  }
  if (r.command == CommandKind::kBackup || r.command == CommandKind::kRestore || r.command == CommandKind::kCompare) {
    const auto positions = ParseSlotList(r.slots);
    if (!positions) return Fail(Format(msg::kBadSlots, r.slots));
    plan.positions = *positions;
    plan.file = r.file;
    plan.format = backup::FormatOf(r.file);
    if (plan.format == backup::BackupFormat::kUnknown) return Fail(Format(wording::msg::kBadFileName, r.file));
  }
  plan.port = r.port;
  const bool writes = r.command == CommandKind::kWrite || r.command == CommandKind::kRestore ||
                      r.command == CommandKind::kCapture || r.command == CommandKind::kUndo;
  plan.undo = writes && r.undo;
  if (plan.undo && backup::UndoFolder().empty()) return Fail(std::string(wording::msg::kNoUndoFolder) + " Bez vrácení lze zapisovat s --no-undo.");
  if (r.command == CommandKind::kUndo) {
    // As a restore of the whole file would: only what differs, verified.
    plan.options = {};
    plan.file = r.file;
    if (plan.file.empty()) {
      const std::string folder = backup::UndoFolder();
      const auto newest = backup::NewestUndoFileFor(folder, r.port);
      if (!newest) {
        if (newest.error().other_ports == 0) return Fail(Format(wording::msg::kNoUndoFile, folder));
        return Fail(Format(msg::kNoUndoFileForPort, folder, wording::EscapedText(r.port),
                           newest.error().other_ports));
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
    const auto& refusals = r.command == CommandKind::kCompare ? kCompareRefusals : kRestoreRefusals;
    const auto loaded = Loaded(r.file, plan.format);
    if (!loaded) return Fail(loaded.error());
    auto writes = plan.format == backup::BackupFormat::kJson ? JsonWrites(r.file, *loaded, r.slots, refusals)
                                                             : SyxWrites(r.file, *loaded, r.slots, refusals);
    if (!writes) return Fail(writes.error());
    plan.writes = std::move(*writes);
    if (r.command == CommandKind::kCompare) {
      plan.positions.clear();
      for (const WriteItem& w : plan.writes) plan.positions.push_back(w.position);
    }
  }
  return plan;
}

}  // namespace pelikor::cli
