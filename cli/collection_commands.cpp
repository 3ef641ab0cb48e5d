/*
 * Runs the commands on a message collection, from importing files and listing entries to carrying
 * messages and whole sets between the collection and the device's slots. RunCollection opens the
 * collection once and hands it to one function per command, which prints through the console and
 * returns the exit code. Import, Find, Show, Sets and Export never use the device link. Put, Add,
 * SaveSet and ApplySet check their input first, then have DeviceRun build a plan and carry it out.
 * Where slots are read, a sink passed along with the plan stores what was read in the collection.
 */
#include "cli/collection_commands.h"

#include <algorithm>
#include <atomic>

#include "backup/backup_file.h"
#include "backup/undo_file.h"
#include "cli/cli_messages.h"
#include "cli/companion.h"
#include "cli/import_line.h"
#include "cli/plan.h"
#include "cli/plan_error_text.h"
#include "cli/slot_list.h"
#include "collection/collection.h"
#include "collection/import.h"
#include "midi/sysex_check.h"
#include "slots/entry_gate.h"
#include "slots/slot_address.h"
#include "slots/slot_text_codec.h"
#include "wording/collection_text.h"
#include "wording/entry_text.h"
#include "wording/error_text.h"
#include "wording/escaped.h"
#include "wording/format.h"
#include "wording/messages.h"
#include "wording/plural.h"
#include "wording/sysex_meaning_text.h"

namespace pelikor::cli {

using collection::Collection;
using collection::CollectionErrc;
using collection::CollectionError;
using wording::Count;
using wording::Format;

namespace {

// Sorts errors by what the user can do: the five listed codes mean the collection could not be
// used or written just now and give kNotSaved. Every other code, one added later included, falls
// to the default and counts as kUsage.
Exit ExitOf(const CollectionError& e) {
  switch (e.code) {
    case CollectionErrc::kReadOnly:
    case CollectionErrc::kBusy:
    case CollectionErrc::kDiskFull:
    case CollectionErrc::kIoError:
    case CollectionErrc::kInternal:
      return Exit::kNotSaved;
    default:
      return Exit::kUsage;
  }
}

// Prints the error and returns its exit code in one step, so that a caller can write return
// Said(...) and no failure leaves without a message.
Exit Said(const CollectionError& e, Console& console) {
  console.Err(wording::CollectionErrorText(e));
  return ExitOf(e);
}

std::string Hex(const Message& bytes) { return FormatMessageHex(bytes, HexSpacing::kBetweenBytes); }
// Names, tags, notes and origins came from files, devices and MIDI ports:
// shown escaped, so that none steers the terminal or breaks a line.
std::string NameText(const std::string& cp1250) { return wording::EscapedDeviceText(cp1250); }

// Each tag is escaped before the joining, so the separators stay as written here: the tags a and b
// give "a, b", and no tags give an empty string.
std::string TagsText(const std::vector<std::string>& tags) {
  std::string s;
  for (const auto& t : tags) s += (s.empty() ? "" : ", ") + wording::EscapedText(t);
  return s;
}

// A slot's message as the collection keeps it: up to its first F7.
std::optional<Message> SysexOf(const Message& slot) {
  // Only the first F7 counts, and whatever follows it in the slot is dropped: F0 43 F7 00 00 is
  // cut to F0 43 F7. A slot without any F7 gives nullopt, as does a cut message that fails the
  // whole-sysex check or its size limit.
  const auto f7 = std::find(slot.begin(), slot.end(), std::uint8_t{0xF7});
  if (f7 == slot.end()) return std::nullopt;
  Message m(slot.begin(), f7 + 1);
  if (!midi::IsWholeSysex(m, collection::kMaxMessageBytes)) return std::nullopt;
  return m;
}

// A message of the collection as a slot's entry, through the entry gate: its
// name as the description, its bytes as the message. Each field the device
// cannot hold is said, naming the message; nothing is written then.
Result<SlotCells, Exit> CellsOfEntry(const collection::Entry& e, int position, const std::string& path,
                                      Console& console) {
  // Both gates run before either result is looked at, so an entry with a bad name and bad bytes
  // gets two lines at once instead of one per attempt.
  auto description = GateDescriptionCp1250(e.name);
  auto message = GateMessage(e.bytes);
  if (description && message) return SlotCells{std::move(*description), std::move(*message)};
  // A null pointer stands for a field that passed; at least one of the two is set here, because
  // the case where both passed has already returned.
  for (const auto* refusal : {description ? nullptr : &description.error(), message ? nullptr : &message.error()})
    if (refusal) console.Err(Format(msg::kStoredMessageRefused, e.id, path, position, wording::EntryFaultText(*refusal)));
  return Fail(Exit::kUsage);
}

Exit Import(Collection& c, const CollectionRequest& cr, Console& console, std::stop_token stop) {
  // Refused before any file is read.
  if (const auto e = c.CheckWritable(); !e) return Said(e.error(), console);
  std::atomic<bool> stopping{false};
  // The callback may run on whichever thread asks for the stop, hence the atomic flag. If the stop
  // was asked for before this line, the callback runs right here and the import starts with the
  // flag already set.
  std::stop_callback on_stop(stop, [&] { stopping = true; });
  collection::ImportReport report;
  {
    // The inner scope ends the progress line's life before the summary is printed, while the
    // report lives on outside it.
    ImportLine line;
    report = collection::Import(c, cr.paths, {&line, &stopping});
  }
  const auto summary = wording::ImportSummaryOf(report);
  for (const auto& line : summary.problems) console.Err(line);
  console.Out(summary.counts);
  if (!summary.ending.empty()) console.Err(summary.ending);
  // The order decides which code wins: a collection error comes before a stop, and a stop before
  // broken or unreadable files. An import that was stopped after meeting one broken file therefore
  // returns kStopped, not kUsage.
  if (report.failed) return ExitOf(*report.failed);
  if (report.stopped) return Exit::kStopped;
  return report.broken.empty() && report.unreadable.empty() ? Exit::kDone : Exit::kUsage;
}

// One row of find: id, name, tags, meaning and bytes, tab-separated.
void AppendLine(std::string& out, const collection::Entry& e) {
  ((((out += std::to_string(e.id)) += '\t') += NameText(e.name)) += '\t') += TagsText(e.tags);
  (((out += '\t') += wording::MeaningText(e.bytes)) += '\t') += Hex(e.bytes);
}

Exit Find(Collection& c, const CollectionRequest& cr, Console& console) {
  collection::Query q;
  q.text = cr.text;
  q.tag = cr.tag;
  // A write a line is slow for thousands of rows: the lines go out in
  // blocks, each as soon as it is full; the rows are never all held at once.
  constexpr std::size_t kBlock = 64 * 1024;
  std::string block;
  // Kept apart from block, which is empty again after each full block went out and so cannot tell
  // whether there were any rows.
  bool any = false;
  const auto read = c.ForEach(q, [&](const collection::Entry& e) {
    // The newline goes between rows, never after the last one, so a block is handed to Out in the
    // same form as the single lines elsewhere.
    if (!block.empty()) block += '\n';
    AppendLine(block, e);
    any = true;
    // Checked after the row is appended, so a block holds whole rows only and may exceed 64 KiB by
    // part of its last row.
    if (block.size() >= kBlock) {
      console.Out(block);
      block.clear();
    }
    return true;
  });
  // The rest goes out before the error check, so the rows read before a failure are still shown,
  // followed by the reason.
  if (!block.empty()) console.Out(block);
  if (!read) return Said(read.error(), console);
  if (!any) console.Err(msg::kFindNothing);
  return Exit::kDone;
}

Result<std::int64_t, Exit> IdOf(const std::string& text, Console& console) {
  // At most 18 digits, since 999999999999999999 still fits a long long and stoll then cannot
  // throw. Signs and spaces are refused too, as stoll alone would accept " +5".
  const bool digits = !text.empty() && text.size() <= 18 &&
                      std::all_of(text.begin(), text.end(), [](char ch) { return ch >= '0' && ch <= '9'; });
  // Zero doubles as the mark for bad text, so "abc", "" and "0" all end in the same refusal, while
  // "007" is read as 7.
  const long long id = digits ? std::stoll(text) : 0;
  if (id <= 0) {
    console.Err(Format(msg::kBadMessageId, wording::EscapedText(text)));
    return Fail(Exit::kUsage);
  }
  return static_cast<std::int64_t>(id);
}

// Turns the id as typed into its entry, with every failure already printed, so callers just pass
// the exit code on. A missing id gets its own message naming the id and the collection's path;
// other errors keep the collection's wording.
Result<collection::Entry, Exit> EntryOf(Collection& c, const std::string& text, Console& console) {
  const auto id = IdOf(text, console);
  if (!id) return Fail(id.error());
  auto e = c.Get(*id);
  if (!e) {
    if (e.error().code == CollectionErrc::kNotFound) {
      console.Err(Format(msg::kNoSuchMessage, *id, c.path()));
      return Fail(Exit::kUsage);
    }
    return Fail(Said(e.error(), console));
  }
  return std::move(*e);
}

std::string OriginText(const collection::Origin& o) {
  switch (o.kind) {
    case collection::OriginKind::kFile: return Format(msg::kShowFromFile, wording::EscapedText(o.file), o.index);
    case collection::OriginKind::kMidi: return Format(msg::kShowFromMidi, wording::EscapedText(o.port), o.when);
    case collection::OriginKind::kDeviceSlot: return Format(msg::kShowFromSlot, o.position, o.when);
    case collection::OriginKind::kLibraryTable: return Format(msg::kShowFromTable, o.position, o.when);
    // An unknown kind leaves the switch for the text below, as would a value outside the
    // enumeration, so an origin always yields a line.
    case collection::OriginKind::kUnknown: break;
  }
  return std::string(msg::kShowFromUnknown);
}

Exit Show(Collection& c, const CollectionRequest& cr, Console& console) {
  const auto e = EntryOf(c, cr.id, console);
  if (!e) return e.error();
  console.Out(Format(msg::kShowId, e->id));
  console.Out(Format(msg::kShowName, NameText(e->name)));
  console.Out(Format(msg::kShowBytes, Hex(e->bytes), Count(static_cast<long long>(e->bytes.size()), wording::kBytes)));
  console.Out(Format(msg::kShowMeaning, wording::MeaningText(e->bytes)));
  console.Out(Format(msg::kShowTags, TagsText(e->tags)));
  console.Out(Format(msg::kShowNote, wording::EscapedText(e->note)));
  // Every place it was found; the name it had there where that is not its name now.
  std::vector<collection::NamedOrigin> origins = e->origins;
  // An entry without a list of origins is shown with its own origin, name and time of adding, so
  // at least one origin line is printed.
  if (origins.empty()) origins.push_back({e->origin, e->name, e->added});
  for (const auto& [o, name, found] : origins) {
    std::string line = OriginText(o);
    // The stored names are compared, not their escaped forms; escaping happens only on the way to
    // the console.
    if (name != e->name && !name.empty()) line = Format(msg::kShowOriginName, line, NameText(name));
    console.Out(line);
  }
  console.Out(Format(msg::kShowAdded, e->added));
  console.Out(e->last_used.empty() ? std::string(msg::kShowNeverUsed) : Format(msg::kShowUsed, e->last_used));
  return Exit::kDone;
}

Exit Sets(Collection& c, Console& console) {
  const auto sets = c.Sets();
  if (!sets) return Said(sets.error(), console);
  // Having no sets is not a failure: the note goes to the error stream, the normal output stays
  // empty and the exit code is kDone.
  if (sets->empty()) console.Err(msg::kNoSets);
  for (const auto& s : *sets) console.Out(wording::EscapedText(s.name) + "\t" + s.saved);
  return Exit::kDone;
}

// The counterpart of EntryOf for sets: a missing name gets its own message, other errors go
// through Said, and the caller only returns the code.
Result<collection::SlotSet, Exit> SetOf(Collection& c, const std::string& name, Console& console) {
  auto set = c.GetSet(name);
  if (!set) {
    if (set.error().code == CollectionErrc::kNotFound) {
      console.Err(Format(msg::kNoSuchSet, wording::EscapedText(name), c.path()));
      return Fail(Exit::kUsage);
    }
    return Fail(Said(set.error(), console));
  }
  return std::move(*set);
}

Exit Export(Collection& c, const CollectionRequest& cr, Console& console) {
  // The file's name alone decides the format, and it is checked before anything is read from the
  // collection.
  const auto format = backup::FormatOf(cr.export_file);
  if (format == backup::BackupFormat::kUnknown) {
    console.Err(Format(msg::kExportBadName, cr.export_file));
    return Exit::kUsage;
  }
  std::vector<backup::BackupEntry> entries;
  if (cr.by_set) {
    const auto set = SetOf(c, cr.name, console);
    if (!set) return set.error();
    // Every slot of the set goes in, empty ones included, so an entry's index and its slot number
    // are the same.
    for (int p = 0; p < collection::kSetSlots; ++p) entries.push_back({p, set->images[static_cast<std::size_t>(p)]});
  } else {
    collection::Query q;
    q.tag = cr.tag;
    auto found = c.Find(q);
    if (!found) return Said(found.error(), console);
    // Oldest first, as they were added.
    std::reverse(found->begin(), found->end());
    if (format == backup::BackupFormat::kJson && found->size() > static_cast<std::size_t>(collection::kSetSlots)) {
      console.Err(Format(msg::kExportTooMany, found->size()));
      return Exit::kUsage;
    }
    // A .json holds each name as a slot's description: a name the slot
    // cannot hold is said and nothing is saved, never written as blanks.
    // A .syx holds the messages alone.
    bool refused = false;
    // Messages found by tag have no slot of their own and are numbered from 0 in the order they
    // were added: three matches become positions 0, 1 and 2.
    int p = 0;
    for (const auto& e : *found) {
      std::string description(16, ' ');
      if (format == backup::BackupFormat::kJson) {
        auto gated = GateDescriptionCp1250(e.name);
        if (!gated) {
          console.Err(Format(msg::kExportNameRefused, e.id, c.path(), wording::EntryFaultText(gated.error())));
          refused = true;
          // The loop goes on after a refusal so that every name that does not fit is reported in
          // one run; the flag then stops the export before the file is touched.
          continue;
        }
        description = std::move(*gated);
      }
      entries.push_back({p++, {std::move(description), e.bytes}});
    }
    if (refused) {
      console.Err(Format(msg::kExportNotSaved, cr.export_file));
      return Exit::kUsage;
    }
  }
  // Reached when the search matched no message; a set always brings its full number of slots.
  if (entries.empty()) {
    console.Err(msg::kExportNothing);
    return Exit::kUsage;
  }
  const auto saved = backup::SaveBackupFile(cr.export_file, entries, "");
  if (!saved) {
    console.Err(wording::BackupErrorText(saved.error(), cr.export_file));
    // Only a target that cannot be written or is a directory counts as not saved; any other backup
    // error is treated as a wrong request.
    const auto code = saved.error().code;
    return code == backup::BackupErrc::kCannotWrite || code == backup::BackupErrc::kIsADirectory ? Exit::kNotSaved
                                                                                                : Exit::kUsage;
  }
  // The number comes from what the save reports as written, not from the entries handed in. It is
  // called slots only for a set saved as .json; a .syx, or messages found by tag, are counted as
  // messages.
  const auto what = format == backup::BackupFormat::kJson && cr.by_set
                        ? Count(static_cast<long long>(saved->written.size()), wording::kSlots)
                        : Count(static_cast<long long>(saved->written.size()), wording::kMessages);
  console.Out(Format(msg::kExportDone, cr.export_file, what));
  return Exit::kDone;
}

// The device commands: the plan as MakePlan would make it, then Carry.
struct DeviceRun {
  // References, not copies: the request, link and console must outlive this object, which
  // RunCollection keeps on its stack for the length of one command.
  const Request& r;
  DeviceLink& link;
  Console& console;
  std::stop_token stop;

  // Returns a plan without slots or writes; the caller fills in positions or writes before Go.
  // Reading changes nothing on the device, so it never asks for an undo file. For the other kinds
  // a missing undo folder is refused here, before the device is contacted.
  Result<Plan, Exit> PlanFor(CommandKind kind) const {
    Plan plan;
    plan.command = kind;
    plan.port = r.port;
    plan.options = {};  // only what differs, verified
    plan.undo = kind != CommandKind::kReadSlots && r.undo;
    if (plan.undo && backup::UndoFolder().empty()) {
      PlanError no_folder;
      no_folder.code = PlanErrc::kNoUndoFolder;
      console.Err(PlanErrorText(no_folder));
      return Fail(Exit::kUsage);
    }
    return plan;
  }
  // Connects first and carries out the plan only if the device answered. The sink stays empty for
  // commands that write slots; Add and SaveSet pass one to store what was read.
  Exit Go(const Plan& plan, const ReadSink& sink = {}) const {
    const auto greeting = ConnectTo(link, r.port, console);
    if (!greeting) return greeting.error();
    return Carry(plan, link, *greeting, console, stop, {}, sink);
  }
};

Exit Put(Collection& c, const DeviceRun& run) {
  const auto position = ParsePosition(run.r.position);
  if (!position) {
    run.console.Err(Format(msg::kBadPositionText, run.r.position));
    return Exit::kUsage;
  }
  const auto e = EntryOf(c, run.r.collection.id, run.console);
  if (!e) return e.error();
  // Position, id and entry gate are all settled before Go, so a message the slot cannot hold is
  // refused without connecting.
  auto cells = CellsOfEntry(*e, *position, c.path(), run.console);
  if (!cells) return cells.error();
  auto plan = run.PlanFor(CommandKind::kWrite);
  if (!plan) return plan.error();
  plan->writes.push_back({*position, std::move(*cells), std::nullopt});
  const Exit done = run.Go(*plan);
  // Only a note: the slot holds the message whether or not this is kept;
  // a collection that can only be read is used without it.
  if (done == Exit::kDone && !c.read_only()) {
    // A failure here is printed but leaves the exit code at kDone.
    if (const auto used = c.MarkUsed(e->id); !used) run.console.Err(wording::CollectionErrorText(used.error()));
  }
  return done;
}

Exit Add(Collection& c, const DeviceRun& run) {
  // Found before the slots are read, not after: a collection that can only be read, or a damaged one.
  if (const auto e = c.CheckWritable(); !e) return Said(e.error(), run.console);
  const auto positions = ParseSlotList(run.r.slots);
  if (!positions) {
    run.console.Err(Format(msg::kBadSlots, run.r.slots));
    return Exit::kUsage;
  }
  auto plan = run.PlanFor(CommandKind::kReadSlots);
  if (!plan) return plan.error();
  plan->positions = *positions;
  // Taken once, before the reading, so every message from this run carries the same time.
  const std::string when = collection::NowText();
  // Receives the slots once they are read and adds them in one transaction. The lambda holds
  // references to locals such as when, which is sound because Go returns before they end.
  const ReadSink keep = [&](const std::vector<backup::BackupEntry>& read) -> Result<std::vector<std::string>, Exit> {
    int added = 0, known = 0, none = 0;
    if (const auto e = c.Begin(); !e) return Fail(Said(e.error(), run.console));
    for (const auto& slot : read) {
      const auto bytes = SysexOf(slot.image.message);
      if (!bytes) {
        ++none;
        continue;
      }
      collection::NewMessage m;
      m.bytes = *bytes;
      m.name = slot.image.description;
      // A description with a control byte cannot be a name: the slot's number is.
      if (!DescriptionField(m.name)) m.name = "slot " + std::to_string(slot.position);
      m.origin = {collection::OriginKind::kDeviceSlot, "", -1, "", slot.position, when};
      const auto a = c.Add(m);
      if (!a) {
        // Takes back the messages this run added before the failing one, so a failed add does not
        // leave half of the slots in the collection.
        c.Rollback();
        return Fail(Said(a.error(), run.console));
      }
      // The conditional picks the counter itself, not its value. Three slots, one with a new
      // message, one already in the collection and one without a usable message, give added 1,
      // known 1 and none 1.
      ++(a->is_new ? added : known);
    }
    if (const auto e = c.Commit(); !e) return Fail(Said(e.error(), run.console));
    return std::vector<std::string>{Format(msg::kAddDone, run.r.slots, added, known, none)};
  };
  return run.Go(*plan, keep);
}

Exit SaveSet(Collection& c, const DeviceRun& run) {
  // Found before the slots are read, not after: a collection that can only be read, or a damaged one.
  if (const auto e = c.CheckWritable(); !e) return Said(e.error(), run.console);
  auto plan = run.PlanFor(CommandKind::kReadSlots);
  if (!plan) return plan.error();
  for (int p = 0; p < kSlotCount; ++p) plan->positions.push_back(p);
  const std::string& name = run.r.collection.name;
  const ReadSink keep = [&](const std::vector<backup::BackupEntry>& read) -> Result<std::vector<std::string>, Exit> {
    std::vector<SlotImage> slots(collection::kSetSlots);
    // Placed by slot number, not by order of arrival. The index is not checked, so positions must
    // stay below kSetSlots; a slot that was not among those read keeps an empty SlotImage.
    for (const auto& s : read) slots[static_cast<std::size_t>(s.position)] = s.image;
    if (const auto e = c.SaveSet(name, slots); !e) return Fail(Said(e.error(), run.console));
    return std::vector<std::string>{Format(msg::kSetSaved, name, c.path())};
  };
  return run.Go(*plan, keep);
}

Exit ApplySet(Collection& c, const DeviceRun& run) {
  const auto set = SetOf(c, run.r.collection.name, run.console);
  if (!set) return set.error();
  // A set holds what the slots held as read, and goes back as a backup
  // does: each slot through the entry gate in that form, the whole set or
  // nothing, every refused slot named.
  std::vector<WriteItem> writes;
  bool refused = false;
  for (int p = 0; p < collection::kSetSlots; ++p) {
    // If slots 3 and 7 are refused, both are named, then the line that the set was not applied
    // follows, and the device is never contacted.
    auto cells = GateCells(p, CellsOf(set->images[static_cast<std::size_t>(p)]), EntryForm::kAsHeld);
    if (!cells) {
      run.console.Err(Format(msg::kSetSlotRefused, wording::EscapedText(set->name), c.path(), p,
                             wording::EntryFaultText(cells.error())));
      refused = true;
      continue;
    }
    writes.push_back({p, std::move(*cells), std::nullopt});
  }
  if (refused) {
    run.console.Err(Format(msg::kSetNotApplied, wording::EscapedText(set->name)));
    return Exit::kUsage;
  }
  auto plan = run.PlanFor(CommandKind::kRestore);
  if (!plan) return plan.error();
  plan->writes = std::move(writes);
  return run.Go(*plan);
}

}  // namespace

Exit RunCollection(const Request& r, DeviceLink& link, Console& console, std::stop_token stop) {
  const CollectionRequest& cr = r.collection;
  // A file given in the request wins over the default path; the default may itself be empty, which
  // is refused below.
  const std::string path = cr.file.empty() ? collection::DefaultCollectionPath() : cr.file;
  if (path.empty()) {
    console.Err(msg::kNoCollectionPath);
    return Exit::kUsage;
  }
  // Opened before any command runs, so a collection that cannot be opened ends the run before the
  // device is contacted. The object lives in opened until the return; the commands only borrow it.
  auto opened = Collection::Open(path);
  if (!opened) return Said(opened.error(), console);
  Collection& c = *opened;
  const DeviceRun run{r, link, console, stop};
  switch (cr.command) {
    case CollectionCommand::kImport: return Import(c, cr, console, stop);
    case CollectionCommand::kFind: return Find(c, cr, console);
    case CollectionCommand::kShow: return Show(c, cr, console);
    case CollectionCommand::kSets: return Sets(c, console);
    case CollectionCommand::kExport: return Export(c, cr, console);
    case CollectionCommand::kPut: return Put(c, run);
    case CollectionCommand::kAdd: return Add(c, run);
    case CollectionCommand::kSaveSet: return SaveSet(c, run);
    case CollectionCommand::kApplySet: return ApplySet(c, run);
  }
  // Reached only by a command value outside the cases above, since each case returns.
  return Exit::kUsage;
}

}  // namespace pelikor::cli
