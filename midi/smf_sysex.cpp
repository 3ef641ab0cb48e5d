/*
 * Walks the chunks of a Standard MIDI File and collects the SysEx messages of its tracks in file
 * order. SmfSysexMessages checks each chunk's bounds and hands each track to ReadTrack, which
 * steps through the events with a Reader confined to that chunk. Events must be read in full even
 * when they are not wanted, since their lengths are what locates the next one. The first error
 * ends the whole read, and messages already collected are not returned.
 */
#include "midi/smf_sysex.h"

#include <optional>

#include "midi/sysex_check.h"
#include "midi/syx_stream.h"

namespace pelikor::midi {

namespace {

// A cursor over one chunk. It keeps at_ <= end_, which Take relies on for its subtraction; the
// caller must pass an end within bytes.
class Reader {
 public:
  Reader(std::span<const std::uint8_t> bytes, std::size_t from, std::size_t end) : bytes_(bytes), at_(from), end_(end) {}
  [[nodiscard]] bool AtEnd() const { return at_ >= end_; }
  [[nodiscard]] std::size_t at() const { return at_; }
  [[nodiscard]] std::optional<std::uint8_t> Peek() const {
    if (AtEnd()) return std::nullopt;
    return bytes_[at_];
  }
  std::optional<std::uint8_t> Byte() {
    if (AtEnd()) return std::nullopt;
    return bytes_[at_++];
  }
  // A variable-length number: 7 bits a byte, at most 4 bytes.
  Result<std::uint32_t, SmfError> Length() {
    // The high bit says another byte follows: 81 00 gives 1, then 1 * 128 + 0 = 128. Four bytes
    // carry 28 bits, so v cannot overflow.
    std::uint32_t v = 0;
    for (int n = 0; n < 4; ++n) {
      const auto b = Byte();
      if (!b) return Fail(SmfError{SmfErrc::kTruncated, static_cast<long long>(at_)});
      v = (v << 7) | (*b & 0x7Fu);
      if ((*b & 0x80) == 0) return v;
    }
    return Fail(SmfError{SmfErrc::kBadLength, static_cast<long long>(at_)});
  }
  Result<std::span<const std::uint8_t>, SmfError> Take(std::uint32_t n) {
    if (end_ - at_ < n) return Fail(SmfError{SmfErrc::kTruncated, static_cast<long long>(at_)});
    const auto s = bytes_.subspan(at_, n);
    at_ += n;
    return s;
  }

 private:
  std::span<const std::uint8_t> bytes_;
  std::size_t at_;
  std::size_t end_;
};

// The caller must make sure that four bytes exist from at on; the same holds for IsId.
std::uint32_t Big32(std::span<const std::uint8_t> b, std::size_t at) {
  return (std::uint32_t{b[at]} << 24) | (std::uint32_t{b[at + 1]} << 16) | (std::uint32_t{b[at + 2]} << 8) | b[at + 3];
}

bool IsId(std::span<const std::uint8_t> b, std::size_t at, const char* id) {
  for (int i = 0; i < 4; ++i) {
    if (b[at + static_cast<std::size_t>(i)] != static_cast<std::uint8_t>(id[i])) return false;
  }
  return true;
}

// A real-time byte inside a SysEx is no part of it (MIDI lets one stand there).
void AppendWithoutRealTime(std::vector<std::uint8_t>& to, std::span<const std::uint8_t> data) {
  for (const auto b : data)
    if (!IsRealTimeByte(b)) to.push_back(b);
}

std::optional<SmfError> ReadTrack(Reader r, int track, std::vector<SmfMessage>& out) {
  std::uint8_t running = 0;
  std::optional<SmfMessage> open;  // a message waiting for its F7
  while (!r.AtEnd()) {
    if (auto delta = r.Length(); !delta) return delta.error();
    const std::size_t event_at = r.at();
    const auto first = r.Peek();
    if (!first) return SmfError{SmfErrc::kTruncated, static_cast<long long>(event_at)};
    std::uint8_t status = *first;
    // With running status this byte is already data, so it stays unread for the Take at the end of
    // the loop.
    if (status < 0x80) {
      if (running == 0) return SmfError{SmfErrc::kNoStatus, static_cast<long long>(event_at)};
      status = running;
    } else {
      (void)r.Byte();
    }
    if (status == 0xF0 || status == 0xF7) {
      // SysEx and meta events cancel running status, so a data byte where the next event should
      // start is kNoStatus.
      running = 0;
      auto length = r.Length();
      if (!length) return length.error();
      auto data = r.Take(*length);
      if (!data) return data.error();
      if (status == 0xF0) {
        // The error points at the message left open, not at the F0 that interrupted it.
        if (open) return SmfError{SmfErrc::kUnterminated, open->offset};
        open = SmfMessage{track, static_cast<long long>(event_at), {0xF0}};
        AppendWithoutRealTime(open->bytes, *data);
      } else if (open) {
        AppendWithoutRealTime(open->bytes, *data);
      } else {
        // An escape: raw bytes, kept only when they are one whole message.
        std::vector<std::uint8_t> raw;
        AppendWithoutRealTime(raw, *data);
        if (IsWholeSysex(raw, raw.size())) out.push_back({track, static_cast<long long>(event_at), std::move(raw)});
        continue;
      }
      // An F0 event with 01 02 followed by an F7 event with 03 F7 becomes F0 01 02 03 F7. Until
      // that last byte the message stays open, and other events in between do not close it.
      if (!open->bytes.empty() && open->bytes.back() == 0xF7) {
        if (!IsWholeSysex(open->bytes, open->bytes.size())) return SmfError{SmfErrc::kDataByte, open->offset};
        out.push_back(std::move(*open));
        open.reset();
      }
      continue;
    }
    if (status == 0xFF) {
      running = 0;
      const auto type = r.Byte();
      if (!type) return SmfError{SmfErrc::kTruncated, static_cast<long long>(r.at())};
      auto length = r.Length();
      if (!length) return length.error();
      if (auto data = r.Take(*length); !data) return data.error();
      // Whatever follows in the chunk is ignored, but a message still open is reported after the
      // loop.
      if (*type == 0x2F) break;  // end of track
      continue;
    }
    if (status >= 0xF0) return SmfError{SmfErrc::kBadStatus, static_cast<long long>(event_at)};
    running = status;
    // Only 80 to EF get here. C0 and D0 kinds carry one data byte, the rest two: 93 masks to 90
    // and takes two.
    const std::uint32_t data_bytes = (status & 0xF0) == 0xC0 || (status & 0xF0) == 0xD0 ? 1 : 2;
    // With running status the first data byte is still unread, as are the others.
    if (auto data = r.Take(data_bytes); !data) return data.error();
  }
  if (open) return SmfError{SmfErrc::kUnterminated, open->offset};
  return std::nullopt;
}

}  // namespace

Result<std::vector<SmfMessage>, SmfError> SmfSysexMessages(std::span<const std::uint8_t> bytes) {
  if (bytes.size() < 14 || !IsId(bytes, 0, "MThd") || Big32(bytes, 4) < 6) return Fail(SmfError{SmfErrc::kNotMidiFile, 0});
  // Summed in 64 bits, as a header length near the 32-bit maximum would wrap round and pass the
  // check below.
  const std::uint64_t header_end = 8 + std::uint64_t{Big32(bytes, 4)};
  if (header_end > bytes.size()) return Fail(SmfError{SmfErrc::kTruncated, 8});
  std::vector<SmfMessage> out;
  std::size_t at = static_cast<std::size_t>(header_end);
  int track = 0;
  while (at < bytes.size()) {
    if (bytes.size() - at < 8) return Fail(SmfError{SmfErrc::kTruncated, static_cast<long long>(at)});
    const std::uint64_t length = Big32(bytes, at + 4);
    const std::size_t body = at + 8;
    if (length > bytes.size() - body) return Fail(SmfError{SmfErrc::kTruncated, static_cast<long long>(at)});
    const std::size_t end = body + static_cast<std::size_t>(length);
    // Other chunks are stepped over and get no track number.
    if (IsId(bytes, at, "MTrk")) {
      if (auto e = ReadTrack(Reader(bytes, body, end), track, out)) return Fail(*e);
      ++track;
    }
    at = end;
  }
  return out;
}

}  // namespace pelikor::midi
