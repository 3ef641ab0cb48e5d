#include "midi/sysex_assembler.h"

#include <utility>

namespace pelikor::midi {
namespace {

constexpr std::uint8_t kSysexStart = 0xF0;
constexpr std::uint8_t kSysexEnd = 0xF7;

bool IsRealTime(std::uint8_t b) { return b >= 0xF8; }
bool IsStatus(std::uint8_t b) { return b >= 0x80; }

}  // namespace

void SysexAssembler::Feed(std::span<const std::uint8_t> piece) {
  for (const std::uint8_t b : piece) {
    if (!open_) {
      if (b == kSysexStart) Begin();
      continue;
    }
    if (IsRealTime(b)) continue;
    if (b == kSysexEnd) {
      Take(b);
      End();
    } else if (b == kSysexStart) {
      Break(SysexFault::kNewStart, b);
      Begin();
    } else if (IsStatus(b)) {
      // Any other status byte begins a message of its own, as MIDI has it:
      // the SysEx before it was cut off without F7, and what follows is
      // that message, passed over like any other, not part of the SysEx.
      Break(SysexFault::kNoEnd, b);
    } else {
      Take(b);
    }
  }
}

std::optional<CaptureResult> SysexAssembler::Next() {
  if (done_.empty()) return std::nullopt;
  CaptureResult r = std::move(done_.front());
  done_.pop_front();
  return r;
}

void SysexAssembler::EndOfInput() {
  if (open_) Break(SysexFault::kNoEnd, 0);
}

void SysexAssembler::Begin() {
  open_ = true;
  kept_.clear();
  length_ = 0;
  Take(kSysexStart);
}

void SysexAssembler::Take(std::uint8_t b) {
  if (kept_.size() < limit_) kept_.push_back(b);
  ++length_;
}

void SysexAssembler::End() {
  CaptureResult r;
  r.status = length_ <= limit_ ? CaptureStatus::kCaptured : CaptureStatus::kTooLong;
  r.bytes = std::move(kept_);
  r.length = length_;
  r.limit = limit_;
  done_.push_back(std::move(r));
  open_ = false;
  kept_.clear();
}

void SysexAssembler::Break(SysexFault fault, std::uint8_t byte) {
  CaptureResult r;
  r.status = CaptureStatus::kBroken;
  r.bytes = std::move(kept_);
  r.length = length_;
  r.limit = limit_;
  r.fault = fault;
  r.fault_byte = byte;
  done_.push_back(std::move(r));
  open_ = false;
  kept_.clear();
}

}  // namespace pelikor::midi
