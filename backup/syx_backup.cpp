/*
 * Joins slot messages into one run of raw MIDI bytes and splits such a run back into messages.
 * EncodeSyx files each entry's position under written or skipped. DecodeSyx moves a single index
 * through the bytes, and the first byte out of place discards the messages already collected.
 */
#include "backup/syx_backup.h"

#include "core/hex_text.h"
#include "midi/sysex_check.h"
#include "slots/slot_address.h"

namespace pelikor::backup {

namespace {

constexpr std::uint8_t kStart = 0xF0;
constexpr std::uint8_t kEnd = 0xF7;
constexpr std::uint8_t kStatusBit = 0x80;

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

Result<std::vector<SyxMessage>, BackupError> DecodeSyx(std::string_view bytes) {
  if (bytes.size() > kMaxFileSize) return Fail(MakeBackupError(BackupErrc::kTooLarge));
  std::vector<SyxMessage> messages;
  const auto size = static_cast<long long>(bytes.size());
  long long i = 0;
  while (i < size) {
    const auto first = static_cast<std::uint8_t>(bytes[static_cast<std::size_t>(i)]);
    if (first != kStart) return Fail(At(BackupErrc::kSyxNoStart, i, first));
    SyxMessage m{i, {kStart}};
    for (++i;; ++i) {
      // Tested before the byte is fetched, so the index stays inside the text.
      if (i == size) return Fail(At(BackupErrc::kSyxUnterminated, m.offset, kStart));
      const auto b = static_cast<std::uint8_t>(bytes[static_cast<std::size_t>(i)]);
      // Tested before the push: F7 may be the 16th byte, but a 17th byte is refused whatever it
      // is.
      if (m.bytes.size() == static_cast<std::size_t>(kMessageLength)) return Fail(At(BackupErrc::kSyxTooLong, m.offset, kStart));
      m.bytes.push_back(b);
      if (b == kEnd) break;
      // F7 and F0 carry the status bit too, so both must be dealt with before the general test
      // below.
      if (b == kStart) return Fail(At(BackupErrc::kSyxUnterminated, m.offset, kStart));
      if (b & kStatusBit) return Fail(At(BackupErrc::kSyxDataByte, i, b));
    }
    // The break skipped the loop's own step; this moves past the F7.
    ++i;
    messages.push_back(std::move(m));
  }
  return messages;
}

}  // namespace pelikor::backup
