// The SysEx assembler takes any input: what it gives keeps to its limit and
// is well formed, and cutting the input into chunks between data bytes (as
// ALSA and JACK may) changes nothing.

#include <cstdint>
#include <cstdlib>
#include <span>
#include <vector>

#include "midi/sysex_assembler.h"

namespace {

using pelikor::midi::CaptureResult;
using pelikor::midi::CaptureStatus;
using pelikor::midi::SysexFault;

std::vector<CaptureResult> Drain(pelikor::midi::SysexAssembler& a) {
  std::vector<CaptureResult> out;
  while (auto r = a.Next()) out.push_back(*r);
  return out;
}

// A status byte of a channel or system common message means something else at
// the start of a piece than inside one; every other byte may begin a chunk.
bool MayBeginAChunk(std::uint8_t b) { return b < 0x80 || b == 0xF0 || b == 0xF7 || b >= 0xF8; }

void Check(const CaptureResult& r) {
  if (r.bytes.size() > r.limit) std::abort();
  switch (r.status) {
    case CaptureStatus::kCaptured:
      if (r.bytes.size() != r.length || r.bytes.size() < 2 || r.bytes.front() != 0xF0 || r.bytes.back() != 0xF7)
        std::abort();
      for (std::size_t i = 1; i + 1 < r.bytes.size(); ++i)
        if (r.bytes[i] >= 0x80) std::abort();
      break;
    case CaptureStatus::kTooLong:
      if (r.length <= r.limit || r.bytes.size() != r.limit) std::abort();
      break;
    case CaptureStatus::kBroken:
      if (r.fault == SysexFault::kNone || r.length == 0 || r.bytes.size() != std::min(r.length, r.limit)) std::abort();
      if (!r.bytes.empty() && r.bytes.front() != 0xF0) std::abort();
      break;
    default:
      std::abort();  // the assembler neither waits nor stops
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 2) return 0;
  // The first byte chooses where chunks may end, the second the limit.
  const unsigned cuts = data[0];
  const std::size_t limit = data[1] % 32;
  const std::span<const std::uint8_t> stream(data + 2, size - 2);

  pelikor::midi::SysexAssembler whole(limit);
  whole.Feed(stream);
  whole.EndOfInput();
  const auto expected = Drain(whole);
  for (const auto& r : expected) Check(r);

  pelikor::midi::SysexAssembler chunks(limit);
  std::vector<CaptureResult> got;
  std::size_t begin = 0;
  for (std::size_t at = 1, k = 0; at <= stream.size(); ++at) {
    const bool cut = at == stream.size() || (MayBeginAChunk(stream[at]) && ((cuts >> (k++ % 8)) & 1));
    if (!cut) continue;
    chunks.Feed(stream.subspan(begin, at - begin));
    begin = at;
    for (auto& r : Drain(chunks)) got.push_back(std::move(r));
  }
  chunks.EndOfInput();
  for (auto& r : Drain(chunks)) got.push_back(std::move(r));
  if (got != expected) std::abort();
  return 0;
}
