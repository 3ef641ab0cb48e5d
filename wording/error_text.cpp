/*
 * Builds the Czech texts for failures of connecting, of slot transfers and of backup files. The
 * larger functions first settle the cases with a wording of their own, then join a pattern that
 * names the place with a reason from a helper: PortReason, Why, VerifyDetail or EntryText. A
 * negative address, offset, position or entry number means that this place is not known, and so
 * decides which pattern is used. SlotErrorText says why a slot operation failed, SlotStateText
 * what a failed write left behind.
 */
#include "wording/error_text.h"

#include "core/cp1250.h"
#include "core/hex_text.h"
#include "slots/slot_address.h"
#include "wording/entry_text.h"
#include "wording/errno_text.h"
#include "wording/escaped.h"
#include "wording/format.h"
#include "wording/messages.h"
#include "wording/plural.h"

namespace pelikor::wording {

namespace {

std::string PortReason(const SerialError& open, const std::string& port) {
  switch (open.code) {
    case SerialErrc::kNoSuchPortName: return Format(msg::kNoSuchPortName, port);
    case SerialErrc::kNotATerminal: return Format(msg::kNotATerminal, port);
    default:
      // Without an errno there is nothing to add: the empty string makes ConnectErrorText leave
      // out its second line.
      if (open.sys_errno != 0) return Format(msg::kPortOpenFailed, port, ErrnoText(open.sys_errno));
      return {};
  }
}

// The reason fills the last place of SlotErrorText's pattern. kVerifyFailed is not among the
// cases, as SlotErrorText words it through VerifyDetail before it would call this.
std::string Why(const SlotError& e) {
  switch (e.code) {
    case SlotErrc::kNotConnected: return std::string(msg::kNotConnected);
    case SlotErrc::kNoAnswer: return std::string(msg::kNoAnswer);
    case SlotErrc::kPortLost: return std::string(msg::kPortLost);
    case SlotErrc::kRepliesDisagree: return Format(msg::kRepliesDisagree, HexText(e.want), HexText(e.got));
    case SlotErrc::kUnreadableReply: return Format(msg::kUnreadableReply, Escaped(e.reply));
    case SlotErrc::kSendFailed: return std::string(msg::kSendFailed);
    case SlotErrc::kRefused: return e.refusal;
    default: return {};
  }
}

// The remainder turns the address into a place within the slot: below kMessageOffset it is a
// character of the description, from there on a byte of the message. Both are counted from 0, so
// offset kMessageOffset + 2 is worded as byte 2.
std::string VerifyDetail(const SlotError& e) {
  const int offset = e.address % kSlotSize;
  if (offset < kMessageOffset) {
    // Shown as the window would show the character.
    const auto shown = [](int b) {
      const std::string byte(1, static_cast<char>(b));
      // Control bytes are escaped, so 10 appears as \n; a letter such as E8 (č) is turned from
      // Windows-1250 into UTF-8.
      return b < 32 || b == 127 ? Escaped(byte) : Cp1250ToUtf8ForDisplay(byte);
    };
    return Format(msg::kVerifyChar, offset, shown(e.got), shown(e.want));
  }
  const int byte = offset - kMessageOffset;
  // A negative value means that the message read back ended before this byte, so there is only the
  // wanted byte to show.
  if (e.got < 0) return Format(msg::kVerifyMissingByte, byte, HexText(e.want));
  return Format(msg::kVerifyByte, byte, HexText(e.got), HexText(e.want));
}

std::string EntryText(const backup::BackupError& e) {
  using backup::BackupErrc;
  if (e.code == BackupErrc::kDuplicateKey) return Format(msg::kDuplicateKeyInEntry, EscapedText(e.text));
  // What the entry gate refused says itself, but where a .syx's fault is
  // named by its offset in the file, the words speak of that place.
  if (e.refusal && e.offset < 0) return EntryFaultText(*e.refusal);
  // Reached without a refusal, or for a fault with an offset in the file. File-level codes do not
  // get this far, as BackupErrorText returns their texts itself.
  switch (e.code) {
    case BackupErrc::kBadEntry: return std::string(msg::kEntryShape);
    case BackupErrc::kBadDescriptionHex: return std::string(msg::kEntryDescriptionHex);
    case BackupErrc::kBadPosition: return Format(msg::kEntryPosition, EscapedText(e.text));
    case BackupErrc::kRepeatedPosition: return std::string(msg::kEntryRepeated);
    case BackupErrc::kDescriptionNotCp1250: return std::string(msg::kDescriptionNotCp1250);
    case BackupErrc::kDescriptionTooLong: return std::string(msg::kDescriptionTooLong);
    case BackupErrc::kDescriptionControl: return std::string(msg::kDescriptionControl);
    case BackupErrc::kBadMessageText: return std::string(msg::kMessageNotHex);
    case BackupErrc::kMessageTooLong: return std::string(msg::kMessageTooLong);
    case BackupErrc::kMessageRunsOn: return Format(msg::kMessageRunsOn, e.text.empty() ? "\"\"" : EscapedText(e.text));
    case BackupErrc::kSyxNoStart: return Format(msg::kSyxNoStart, EscapedText(e.text));
    case BackupErrc::kSyxUnterminated: return std::string(msg::kSyxUnterminated);
    case BackupErrc::kSyxDataByte: return Format(msg::kSyxDataByte, EscapedText(e.text));
    case BackupErrc::kSyxTooLong: return std::string(msg::kSyxTooLong);
    default: return {};
  }
}

}  // namespace

std::string ConnectErrorText(const ConnectError& e, const std::string& port) {
  std::string text(msg::kWrongPortOrNoDevice);
  const auto line = [&text](std::string_view more) {
    if (!more.empty()) (text += '\n') += more;
  };
  switch (e.code) {
    case ConnectErrc::kAccessDenied: line(msg::kAccessDenied); break;
    case ConnectErrc::kPortBusy: line(msg::kPortBusy); break;
    case ConnectErrc::kWrongPort: line(PortReason(e.open, port)); break;
    case ConnectErrc::kNoAnswer:
      line(e.heard.empty() ? Format(msg::kProbeUnanswered, port) : Format(msg::kProbeNotDevice, port, FirstBytesShown(e.heard)));
      break;
    case ConnectErrc::kAlreadyConnected: break;
  }
  return text;
}

std::string SlotErrorText(const SlotError& e, int position, SlotTask task) {
  if (e.code == SlotErrc::kVerifyFailed) return Format(msg::kVerifyFailed, position, VerifyDetail(e));
  const std::string why = Why(e);
  if (e.address < 0)
    return Format(task == SlotTask::kRead ? msg::kReadFailed : msg::kWriteFailed, position, why);
  const auto pattern = task == SlotTask::kRead ? msg::kReadFailedAt
                       : e.verifying           ? msg::kVerifyReadFailedAt
                                               : msg::kWriteFailedAt;
  return Format(pattern, position, e.address, why);
}

// The order of the tests matters. A device lost during the read back comes first, since the count
// of sent cells then proves nothing about the content; after that, verifying alone means that the
// write was sent whole. Outside verification the count decides: 0 cells is untouched, 1 or more is
// partly written.
std::string SlotStateText(const SlotError& e, int position) {
  if (e.verifying && LosesDevice(e)) return Format(msg::kSlotSentThenSilent, position, Count(e.cells_done, kCells));
  if (e.verifying)
    return Format(e.code == SlotErrc::kVerifyFailed ? msg::kSlotWrittenDiffers : msg::kSlotWrittenUnverified, position);
  if (e.cells_done > 0) return Format(msg::kSlotPartlyWritten, position, Count(e.cells_done, kCells));
  return Format(msg::kSlotUntouched, position);
}

std::string BackupErrorText(const backup::BackupError& e, const std::string& file) {
  using backup::BackupErrc;
  // A name picked by a pattern can be as hostile as the file's contents.
  const std::string path = EscapedText(file);
  switch (e.code) {
    case BackupErrc::kCannotRead: return Format(msg::kCannotRead, path, ErrnoText(e.sys_errno));
    case BackupErrc::kCannotWrite: return Format(msg::kCannotWrite, path, ErrnoText(e.sys_errno));
    case BackupErrc::kIsADirectory: return Format(msg::kIsFolder, path);
    case BackupErrc::kTooLarge: return Format(msg::kTooLarge, path);
    case BackupErrc::kNotRegularFile: return Format(msg::kNotRegularFile, path);
    case BackupErrc::kNotJson:
      return e.offset >= 0 ? Format(msg::kNotJson, path, e.offset) : Format(msg::kNotJsonAnywhere, path);
    case BackupErrc::kJsonNumberTooLarge: return Format(msg::kJsonNumberTooLarge, path, e.offset, EscapedText(e.text));
    case BackupErrc::kNoSlotList: return Format(msg::kNoSlotList, path);
    case BackupErrc::kSyxNothingToWrite: return Format(msg::kSyxNothingToWrite, path);
    // When the entry is known, the switch is left, so that the place goes in front of EntryText's
    // clause about the key.
    case BackupErrc::kDuplicateKey:
      if (e.entry < 0) return Format(msg::kDuplicateKey, path, EscapedText(e.text));
      break;
    default: break;
  }
  // The byte offset wins over the slot, and the slot over the entry's number, which is counted
  // from 1 in words: entry 1 is "2. položka". Testing the offset first agrees with EntryText,
  // which passes over a refusal when an offset is set.
  if (e.offset >= 0) return Format(msg::kAtByte, path, e.offset, EntryText(e));
  if (e.position >= 0) return Format(msg::kAtSlot, path, e.position, EntryText(e));
  return Format(msg::kAtEntry, path, e.entry + 1, EntryText(e));
}

// Returns a view of a constant in the message table, so it stays valid for the whole run of the
// program.
std::string_view DescriptionFaultText(DescriptionErrc code) {
  switch (code) {
    case DescriptionErrc::kNotCp1250: return msg::kDescriptionNotCp1250;
    case DescriptionErrc::kTooLong: return msg::kDescriptionTooLong;
    case DescriptionErrc::kControl: return msg::kDescriptionControl;
  }
  return msg::kDescriptionControl;
}

}  // namespace pelikor::wording
