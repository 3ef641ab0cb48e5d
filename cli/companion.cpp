#include "cli/companion.h"

#include <algorithm>
#include <optional>
#include <vector>

#include "backup/backup_file.h"
#include "backup/undo_file.h"
#include "cli/cli_messages.h"
#include "cli/progress.h"
#include "cli/slot_list.h"
#include "core/cp1250.h"
#include "midi/batch_sender.h"
#include "midi/sysex_check.h"
#include "slots/slot_address.h"
#include "slots/slot_text_codec.h"
#include "slots/transfer_engine.h"
#include "wording/error_text.h"
#include "wording/escaped.h"
#include "wording/format.h"
#include "wording/messages.h"
#include "wording/midi_text.h"
#include "wording/plural.h"
#include "wording/sysex_meaning_text.h"
#include "wording/undo_hook.h"

namespace pelikor::cli {

using wording::BackupErrorText;
using wording::ConnectErrorText;
using wording::Count;
using wording::Format;
using wording::kBytes;
using wording::kMessages;
using wording::kSlots;
using wording::SlotErrorText;
using wording::SlotStateText;
using wording::SlotTask;

namespace {

std::string Hex(const std::vector<std::uint8_t>& bytes) { return FormatMessageHex(bytes, HexSpacing::kCompact); }

// What a command did: its exit, the results to print once the device has
// answered the end command, and what still holds when it has not.
struct Outcome {
  Exit exit = Exit::kDone;
  std::vector<std::string> results;
  std::string if_unended;  // said after kEndUnanswered
};

// For a failure whose reason the caller has already printed; there are no results to hold back.
Outcome Failed() { return {Exit::kDevice, {}, {}}; }

// A slot refused for want of its undo file is the file's fault, not the device's.
Outcome FailedBy(const SlotError& e) {
  return {e.code == SlotErrc::kRefused ? Exit::kNotSaved : Exit::kDevice, {}, {}};
}

// The device's text never steers the terminal, and a slot stays one line of four fields.
Outcome Probe(const std::string& greeting) { return {Exit::kDone, {wording::EscapedDeviceText(greeting)}, {}}; }

Outcome ReadOne(DeviceLink& link, int position, Console& console) {
  const auto image = ReadSlotImage(link, AddressOf(position));
  if (!image) {
    console.Err(SlotErrorText(image.error(), position, SlotTask::kRead));
    return Failed();
  }
  // What the message means, as it is sent: up to its first F7.
  const auto& m = image->message;
  const auto f7 = std::find(m.begin(), m.end(), std::uint8_t{0xF7});
  const std::string meaning = f7 == m.end() ? std::string() : wording::MeaningText(std::vector<std::uint8_t>(m.begin(), f7 + 1));
  return {Exit::kDone,
          {std::to_string(position) + "\t" + wording::EscapedDeviceText(image->description) + "\t" + Hex(image->message) +
           "\t" + meaning},
          {}};
}

// unverified_from is the first place that was not verified, so the message names the one before
// it: 5 is shown as 4. A negative value means there is no such tail, and nothing is said.
void SayUnverifiedTail(int unverified_from, int position, Console& console) {
  if (unverified_from >= 0) console.Err(Format(msg::kVerifyStoppedEarly, position, unverified_from - 1));
}

Outcome WriteOne(DeviceLink& link, const WriteItem& w, WriteOptions options, const BeforeSend& before,
                 Console& console) {
  const auto done = WriteSlotImage(link, AddressOf(w.position), w.cells, options, before);
  if (!done) {
    console.Err(SlotErrorText(done.error(), w.position, SlotTask::kWrite));
    // Two lines on purpose: the first says what went wrong, the second what the slot now holds as
    // far as is known.
    console.Err(SlotStateText(done.error(), w.position));
    return FailedBy(done.error());
  }
  SayUnverifiedTail(done->unverified_from, w.position, console);
  // Nothing sent is tested first: a slot that already matched is reported as unchanged, with or
  // without verification.
  const auto text = done->cells_sent == 0 ? msg::kUnchanged : options.verify ? msg::kWritten : msg::kWrittenUnverified;
  return {Exit::kDone, {Format(text, w.position)}, {}};
}

// The engine's reports on the terminal: the progress line, and each slot's
// failure as it happens.
class Reporter final : public TransferObserver {
 public:
  Reporter(Console& console, SlotTask task) : console_(console), task_(task) {}

  void SlotStarted(int position, int number, int total, std::chrono::milliseconds time_left) override {
    progress_.Show(position, number, total, time_left);
  }
  void SlotFinished(const SlotOutcome& o) override {
    if (o.error) {
      // The progress line is ended first, or the error would land on the same line.
      progress_.End();
      console_.Err(SlotErrorText(*o.error, o.position, task_));
      // Kept, not printed: Restore prints it after the count of slots done, so that it comes last.
      if (task_ == SlotTask::kWrite) failed_state_ = SlotStateText(*o.error, o.position);
      return;
    }
    // Ended only when SayUnverifiedTail is going to print; otherwise the progress line stays for
    // the next slot.
    if (o.unverified_from >= 0) progress_.End();
    SayUnverifiedTail(o.unverified_from, o.position, console_);
    // Failed slots have returned above, so read holds good images only. The image is taken
    // unchecked: a read without an error must carry one.
    if (task_ == SlotTask::kRead) read.push_back({o.position, *o.image});
  }
  // A failed write: what became of its slot.
  [[nodiscard]] const std::string& failed_state() const { return failed_state_; }
  void End() { progress_.End(); }

  std::vector<backup::BackupEntry> read;  // reading: the slots read, in order

 private:
  Console& console_;
  SlotTask task_;
  Progress progress_;
  std::string failed_state_;
};

// Reads plan.positions in turn, reporting as it goes: every slot read, or
// the outcome that ends the command: a failed slot (said as it failed), or
// a stop before the last slot, said with stopped (slots read, slots).
Result<std::vector<backup::BackupEntry>, Outcome> ReadAll(DeviceLink& link, const Plan& plan, Console& console,
                                                          std::stop_token stop, std::string_view stopped) {
  const int total = static_cast<int>(plan.positions.size());
  Reporter reporter(console, SlotTask::kRead);
  const TransferSummary summary = ReadSlots(link, plan.positions, reporter, {stop, OnFailure::kEnd});
  reporter.End();
  if (summary.failed > 0) return Fail(Failed());
  // A stop after the last slot was read loses nothing.
  if (static_cast<int>(reporter.read.size()) < total) {
    console.Err(Format(stopped, Count(static_cast<long long>(reporter.read.size()), kSlots), total));
    return Fail(Outcome{Exit::kStopped, {}, {}});
  }
  return std::move(reporter.read);
}

Outcome Backup(DeviceLink& link, const Plan& plan, const std::string& greeting, Console& console,
               std::stop_token stop) {
  const int total = static_cast<int>(plan.positions.size());
  const auto all = ReadAll(link, plan, console, stop, msg::kBackupStopped);
  if (!all) {
    console.Err(Format(msg::kBackupNotSaved, plan.file));
    return all.error();
  }
  const std::vector<backup::BackupEntry>& read = *all;
  const auto saved = backup::SaveBackupFile(plan.file, read, greeting);
  if (!saved) {
    const backup::BackupError& e = saved.error();
    if (e.code == backup::BackupErrc::kSyxNothingToWrite)
      for (const auto& entry : read) console.Err(Format(msg::kNotInSyx, entry.position, Hex(entry.image.message)));
    console.Err(BackupErrorText(e, plan.file));
    // The file could not be replaced: its folder is at fault, not the slots.
    if (e.code == backup::BackupErrc::kCannotWrite || e.code == backup::BackupErrc::kIsADirectory)
      return {Exit::kNotSaved, {}, {}};
    console.Err(Format(msg::kBackupNotSaved, plan.file));
    return Failed();
  }
  for (const auto& e : read)
    if (std::find(saved->skipped.begin(), saved->skipped.end(), e.position) != saved->skipped.end())
      console.Err(Format(msg::kNotInSyx, e.position, Hex(e.image.message)));
  const std::string done =
      plan.format == backup::BackupFormat::kJson
          ? Format(msg::kBackupDone, plan.file, Count(total, kSlots))
          : Format(msg::kBackupDone, plan.file, Count(static_cast<long long>(saved->written.size()), kMessages));
  return {Exit::kDone, {done}, std::string(msg::kBackupKeptDespiteEnd)};
}

// Reads the slots for a collection command, which keeps them.
Outcome ReadInto(DeviceLink& link, const Plan& plan, const ReadSink& sink, Console& console, std::stop_token stop) {
  const auto read = ReadAll(link, plan, console, stop, msg::kBackupStopped);
  if (!read) return read.error();
  auto kept = sink(*read);
  if (!kept) return {kept.error(), {}, {}};
  return {Exit::kDone, std::move(*kept), {}};
}

Outcome Restore(DeviceLink& link, const Plan& plan, const BeforeSend& before, Console& console,
                std::stop_token stop) {
  const int total = static_cast<int>(plan.writes.size());
  Reporter reporter(console, SlotTask::kWrite);
  const TransferSummary summary = WriteSlots(link, plan.writes, plan.options, reporter, {stop, OnFailure::kEnd}, before);
  reporter.End();
  // The summary counts a failed slot as done too: 5 done with 1 failed means 4 were restored.
  const int done = summary.done - summary.failed;
  // Used twice: printed at once after a failure, or kept for the case that the end command goes
  // unanswered.
  const auto so_far = [&] { return Format(msg::kRestoreProgress, Count(done, kSlots), total); };
  if (summary.failed > 0) {
    console.Err(so_far());
    console.Err(reporter.failed_state());
    // A failed count above zero must come with last_error set, as it is read unchecked.
    return FailedBy(*summary.last_error);
  }
  if (done < total) {
    console.Err(Format(msg::kRestoreStopped, Count(done, kSlots), total));
    return {Exit::kStopped, {}, {}};
  }
  // Without verification, a device that stored nothing looks the same as one that stored it all.
  if (plan.command == CommandKind::kUndo)
    return {Exit::kDone,
            {Format(msg::kUndoDone, plan.file, Count(done, kSlots), summary.changed, done - summary.changed)},
            so_far()};
  // If no slot changed, there is nothing unverified to warn of. The last two numbers split the
  // slots done: 4 done with 1 changed leaves 3 that already matched.
  const auto text = plan.options.verify || summary.changed == 0 ? msg::kRestoreDone : msg::kRestoreDoneUnverified;
  return {Exit::kDone, {Format(text, Count(done, kSlots), summary.changed, done - summary.changed)}, so_far()};
}

// A description as it may stand in a line: all 16 bytes (a difference may
// be a trailing blank), each control character escaped.
std::string DescriptionShown(const std::string& field) { return wording::EscapedText(Cp1250ToUtf8ForDisplay(field)); }
std::string MessageShown(const Message& m) { return FormatMessageHex(m, HexSpacing::kBetweenBytes); }

// Reads the slots the file holds and says, field by field, where the device
// differs; a field differs where a restore of the file would send a cell.
Outcome Compare(DeviceLink& link, const Plan& plan, Console& console, std::stop_token stop) {
  const int total = static_cast<int>(plan.positions.size());
  const auto read = ReadAll(link, plan, console, stop, msg::kBackupStopped);
  if (!read) return read.error();
  Outcome outcome;
  int differing = 0;
  for (std::size_t i = 0; i < plan.writes.size(); ++i) {
    const WriteItem& file = plan.writes[i];
    const SlotImage& device = (*read)[i].image;
    const SlotImage wanted = Wanted(file.cells, device);
    const CellMask cells = DifferingCells(device, wanted);
    if (cells.none()) continue;
    ++differing;
    if (cells.description.any())
      outcome.results.push_back(Format(msg::kDescriptionDiffers, file.position, DescriptionShown(device.description),
                                       DescriptionShown(wanted.description)));
    if (cells.message.any())
      outcome.results.push_back(
          Format(msg::kMessageDiffers, file.position, MessageShown(device.message), MessageShown(wanted.message)));
  }
  if (differing == 0) {
    outcome.results.push_back(Format(msg::kCompareSame, plan.file, Count(total, kSlots)));
    return outcome;
  }
  outcome.results.push_back(Format(msg::kCompareDiffers, plan.file, Count(differing, kSlots), total));
  outcome.exit = Exit::kDiffers;
  return outcome;
}

// undo without a file: the file chosen is the port's newest, but another
// device may answer there now; its slots are not this one's to put back.
bool OfThisDevice(const Plan& plan, const std::string& greeting, Console& console) {
  if (!plan.undo_device || backup::UndoOfDevice(*plan.undo_device, greeting)) return true;
  const std::string now = Cp1250ToUtf8ForDisplay(greeting);
  console.Err(Format(msg::kUndoOtherDevice, plan.file, wording::EscapedText(*plan.undo_device),
                     wording::EscapedText(plan.port), wording::EscapedText(now), plan.file));
  return false;
}

Outcome Send(DeviceLink& link, const Plan& plan, midi::MidiOutput& output, Console& console, std::stop_token stop) {
  // All slots are read and checked before anything goes out, so that a
  // slot without a whole message sends none; a stop ends the reading after
  // the slot begun, and then nothing goes out either.
  const auto read = ReadAll(link, plan, console, stop, msg::kSendReadStopped);
  if (!read) return read.error();
  std::vector<std::vector<std::uint8_t>> messages;
  for (const auto& [position, image] : *read) {
    // Only a whole SysEx goes out: one cut short would leave the receiver
    // inside a SysEx, and blank memory would reach it as status bytes.
    if (!midi::IsWholeSysex(image.message, kMessageLength)) {
      console.Err(Format(wording::msg::kMidiNotSysex, position, Hex(image.message)));
      return Failed();
    }
    messages.push_back(image.message);
  }
  Outcome outcome;
  const int total = static_cast<int>(messages.size());
  const auto batch = midi::SendBatch(output, messages, plan.interval, stop, [&](std::size_t i) {
    // Sent is sent, whatever the device says to the end command: said then too.
    const std::string sent = Format(msg::kSent, plan.positions[i], Hex(messages[i]), output.name());
    outcome.results.push_back(sent);
    outcome.if_unended += (outcome.if_unended.empty() ? "" : "\n") + sent;
  });
  const int sent = static_cast<int>(batch.sent);
  if (batch.stopped) {
    console.Err(Format(msg::kSendStopped, sent, total));
    outcome.exit = Exit::kStopped;
  } else if (!batch.error.ok()) {
    console.Err(wording::MidiSendText(batch.error, plan.positions[batch.sent]));
    if (sent > 0) console.Err(Format(msg::kSendStopped, sent, total));
    outcome.exit = batch.error.code == midi::MidiErrc::kStopped ? Exit::kStopped : Exit::kDevice;
  }
  return outcome;
}

Outcome Capture(DeviceLink& link, const Plan& plan, const BeforeSend& before, const MidiPorts& midi, Console& console,
                std::stop_token stop) {
  midi::MidiInput& input = *midi.input;
  if (midi.request_to) {
    // Only what answers the request counts: the input has listened since it
    // opened, and drops what came before.
    input.DiscardPending();
    if (const auto e = midi.request_to->Send(plan.request); !e.ok()) {
      console.Err(wording::MidiErrorText(e));
      console.Err(Format(wording::msg::kSlotUntouched, plan.position));
      return e.code == midi::MidiErrc::kStopped ? Outcome{Exit::kStopped, {}, {}} : Failed();
    }
    console.Err(Format(msg::kRequestSent, Hex(plan.request), midi.request_to->name()));
  }
  console.Err(Format(msg::kWaitingForSysex, input.name()));
  const int total = static_cast<int>(plan.positions.size());
  std::vector<WriteItem> taken;
  std::optional<midi::CaptureResult> ended;  // what ended the captures early
  for (const int position : plan.positions) {
    auto got = input.Capture(kMessageLength, plan.timeout, stop);
    if (!got.ok()) {
      ended = std::move(got);
      break;
    }
    taken.push_back({position, {std::nullopt, got.bytes}, std::nullopt});
    if (total > 1)
      console.Err(Format(msg::kCapturedOf, static_cast<int>(taken.size()), total, position, Hex(got.bytes),
                         Count(static_cast<long long>(got.bytes.size()), kBytes)));
  }
  if (ended) {
    console.Err(wording::CaptureText(*ended));
    if (taken.empty()) {
      console.Err(total == 1 ? Format(wording::msg::kSlotUntouched, plan.position)
                             : Format(msg::kSlotsUntouched, SlotListText(plan.positions)));
      return ended->status == midi::CaptureStatus::kStopped ? Outcome{Exit::kStopped, {}, {}} : Failed();
    }
    console.Err(Format(msg::kCaptureManyStopped, static_cast<int>(taken.size()), total));
  }
  const Exit short_of_all = !ended                                            ? Exit::kDone
                            : ended->status == midi::CaptureStatus::kStopped ? Exit::kStopped
                                                                              : Exit::kDevice;
  // Once messages are in hand the writes go ahead, each slot whole, even
  // after a stop: they were played once already.
  const auto keep = [&](const WriteItem& w) {
    // Not written: the bytes are kept on the terminal, not lost.
    console.Err(Format(msg::kCapturedNotWritten, w.position, FormatMessageHex(*w.cells.message, HexSpacing::kBetweenBytes)));
  };
  if (total == 1) {
    const WriteItem& w = taken.front();
    Outcome written = WriteOne(link, w, plan.options, before, console);
    if (written.exit != Exit::kDone) {
      keep(w);
    } else {
      const auto length = Count(static_cast<long long>(w.cells.message->size()), kBytes);
      written.results.insert(written.results.begin(), Format(msg::kCaptured, Hex(*w.cells.message), length));
    }
    return written;
  }
  Outcome outcome;
  for (const WriteItem& w : taken) {
    Outcome written = WriteOne(link, w, plan.options, before, console);
    if (written.exit != Exit::kDone) {
      for (auto it = taken.begin() + (&w - taken.data()); it != taken.end(); ++it) keep(*it);
      return {written.exit, outcome.results, {}};
    }
    outcome.results.insert(outcome.results.end(), written.results.begin(), written.results.end());
  }
  outcome.exit = short_of_all;
  return outcome;
}

}  // namespace

std::optional<Exit> CheckTarget(const Plan& plan, Console& console) {
  if (plan.command != CommandKind::kBackup) return std::nullopt;
  // Found now, not after the slots were read.
  const auto target = backup::CheckBackupTarget(plan.file);
  if (target) return std::nullopt;
  console.Err(BackupErrorText(target.error(), plan.file));
  return Exit::kNotSaved;
}

Result<std::string, Exit> ConnectTo(DeviceLink& link, const std::string& port, Console& console) {
  auto greeting = link.Connect(port);
  if (!greeting) {
    console.Err(ConnectErrorText(greeting.error(), port));
    return Fail(Exit::kDevice);
  }
  return std::move(*greeting);
}

Exit Carry(const Plan& plan, DeviceLink& link, const std::string& greeting, Console& console,
           std::stop_token stop, const MidiPorts& midi, const ReadSink& sink) {
  Outcome outcome;
  const BeforeSend before = plan.undo ? wording::UndoHook(plan.port, greeting) : BeforeSend{};
  if (!plan.note.empty()) console.Err(plan.note);
  switch (plan.command) {
    case CommandKind::kProbe: outcome = Probe(greeting); break;
    case CommandKind::kRead: outcome = ReadOne(link, plan.position, console); break;
    case CommandKind::kWrite: outcome = WriteOne(link, plan.writes.front(), plan.options, before, console); break;
    case CommandKind::kBackup: outcome = Backup(link, plan, greeting, console, stop); break;
    case CommandKind::kRestore: outcome = Restore(link, plan, before, console, stop); break;
    case CommandKind::kCompare: outcome = Compare(link, plan, console, stop); break;
    case CommandKind::kUndo:
      outcome = OfThisDevice(plan, greeting, console) ? Restore(link, plan, before, console, stop)
                                                      : Outcome{Exit::kUsage, {}, {}};
      break;
    case CommandKind::kSend:
      outcome = midi.output ? Send(link, plan, *midi.output, console, stop) : Failed();
      break;
    case CommandKind::kCapture:
      outcome = midi.input ? Capture(link, plan, before, midi, console, stop) : Failed();
      break;
    case CommandKind::kReadSlots: outcome = sink ? ReadInto(link, plan, sink, console, stop) : Failed(); break;
    case CommandKind::kMidiPorts:   // need no device; main lists them without connecting
    case CommandKind::kPorts:
    case CommandKind::kCollection:  // carried out by RunCollection, which comes back here for the device
      break;
  }
  // The end command goes out however the work ended; its reply shows the
  // device was still there for all of it.
  const auto reply = link.SendEnd();
  link.Forget();
  if (!reply || reply->empty()) {
    console.Err(msg::kEndUnanswered);
    if (outcome.exit == Exit::kDone && !outcome.if_unended.empty()) console.Err(outcome.if_unended);
    // A difference found is no result when the device failed after all.
    return outcome.exit == Exit::kDone || outcome.exit == Exit::kDiffers ? Exit::kDevice : outcome.exit;
  }
  for (const auto& line : outcome.results) console.Out(line);
  return outcome.exit;
}

}  // namespace pelikor::cli
