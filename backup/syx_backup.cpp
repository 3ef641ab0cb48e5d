/*
 * Writes messages back to back and cuts such a stream apart again. SplitSyx looks only at F0 and
 * F7; DecodeSyx then puts each piece through the entry gate and has SyxRefusalError turn the first
 * refusal into a file error.
 */
#include "backup/syx_backup.h"

#include "core/hex_text.h"
#include "midi/sysex_check.h"
#include "slots/entry_gate.h"
#include "slots/slot_address.h"

namespace pelikor::backup {

namespace {

constexpr std::uint8_t kStart = 0xF0;
constexpr std::uint8_t kEnd = 0xF7;

BackupError At(BackupErrc code, long long offset, std::uint8_t byte) {
  BackupError e = MakeBackupError(code);
  e.offset = offset;
  e.text = HexText(byte);
  return e;
}

}  // namespace

SyxEncoding EncodeSyx(const std::vector<BackupEntry>& entries) {
  SyxEncoding out;
  for (const BackupEntry& e : entries) {
    if (!midi::IsWholeSysex(e.image.message, kMessageLength)) {
      out.skipped.push_back(e.position);
      continue;
    }
    out.bytes.append(e.image.message.begin(), e.image.message.end());
    out.written.push_back(e.position);
  }
  return out;
}

Result<std::vector<SyxMessage>, BackupError> SplitSyx(std::string_view bytes) {
  if (bytes.size() > kMaxFileSize) return Fail(MakeBackupError(BackupErrc::kTooLarge));
  std::vector<SyxMessage> messages;
  const auto size = static_cast<long long>(bytes.size());
  const auto at = [&](long long k) { return static_cast<std::uint8_t>(bytes[static_cast<std::size_t>(k)]); };
  long long i = 0;
  // Each round consumes at least the F0, so the loop always ends; empty input gives an empty list,
  // not an error.
  while (i < size) {
    if (at(i) != kStart) return Fail(At(BackupErrc::kSyxNoStart, i, at(i)));
    SyxMessage m{i, {kStart}};
    // F0 41 F0 42 F7 gives F0 41 at offset 0 and F0 42 F7 at offset 2: the second F0 ends the
    // first message without being consumed.
    for (++i; i < size && at(i) != kStart; ++i) {
      m.bytes.push_back(at(i));
      if (at(i) == kEnd) {
        ++i;
        break;
      }
    }
    messages.push_back(std::move(m));
  }
  return messages;
}

BackupError SyxRefusalError(const SyxMessage& m, const EntryRefusal& r) {
  BackupError e;
  switch (r.fault) {
    case EntryFault::kMessageDataByte:
      // The refusal's offset counts within the message, so byte 3 of a message at 20 is reported
      // at 23. It must be a valid index into m.bytes.
      e = At(BackupErrc::kSyxDataByte, m.offset + r.offset, m.bytes[static_cast<std::size_t>(r.offset)]);
      break;
    case EntryFault::kMessageTooLong: e = At(BackupErrc::kSyxTooLong, m.offset, kStart); break;
    default: e = At(BackupErrc::kSyxUnterminated, m.offset, kStart); break;
  }
  e.refusal = r;
  return e;
}

Result<std::vector<SyxMessage>, BackupError> DecodeSyx(std::string_view bytes) {
  auto messages = SplitSyx(bytes);
  if (!messages) return Fail(messages.error());
  for (std::size_t k = 0; k < messages->size(); ++k) {
    const SyxMessage& m = (*messages)[k];
    if (auto gated = GateMessage(m.bytes); !gated)
      return Fail(SyxRefusalError(m, Placed(gated.error(), -1, static_cast<int>(k))));
  }
  return messages;
}

}  // namespace pelikor::backup
