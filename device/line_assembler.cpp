/*
 * Cuts a byte stream into CR LF lines while bounding what it holds. Append adds to bytes_ and
 * drops over-long lines; TakeLine removes finished ones from the front. When the unfinished tail
 * is over-long, discarding_ and cr_seen_ carry the skipping on into later Append calls.
 */
#include "device/line_assembler.h"

namespace pelikor {

std::string_view LineAssembler::SkipRunaway(std::string_view bytes) {
  if (bytes.empty()) return bytes;
  // The pair may be split between calls: after a dropped CR, "\nOK\r\n" leaves "OK\r\n".
  if (cr_seen_ && bytes.front() == '\n') {
    discarding_ = cr_seen_ = false;
    return bytes.substr(1);
  }
  if (const auto end = bytes.find("\r\n"); end != std::string_view::npos) {
    discarding_ = cr_seen_ = false;
    return bytes.substr(end + 2);
  }
  cr_seen_ = bytes.back() == '\r';
  return {};
}

bool LineAssembler::DropOverlongLines() {
  bool dropped = false;
  std::size_t pos = 0;
  for (;;) {
    const auto end = bytes_.find("\r\n", pos);
    if (end == std::string::npos) {
      if (bytes_.size() - pos > limit_) {
        // The tail of a runaway stream is never the start of a reply.
        cr_seen_ = bytes_.back() == '\r';
        discarding_ = true;
        bytes_.resize(pos);
        dropped = true;
      }
      break;
    }
    if (end - pos > limit_) {
      bytes_.erase(pos, end + 2 - pos);
      dropped = true;
      // pos stays: the next line has moved into the erased one's place.
      continue;
    }
    pos = end + 2;
  }
  // Dropping bytes moves or removes what searched_ was measured against; kept, it could make
  // TakeLine miss a CR LF.
  if (dropped) searched_ = 0;
  return dropped;
}

bool LineAssembler::Append(std::string_view bytes) {
  if (discarding_) bytes = SkipRunaway(bytes);
  bytes_ += bytes;
  return DropOverlongLines();
}

std::optional<std::string> LineAssembler::TakeLine() {
  const std::size_t end = bytes_.find("\r\n", searched_);
  if (end == std::string::npos) {
    // A CR at the very end may yet be followed by its LF.
    searched_ = bytes_.empty() ? 0 : bytes_.size() - 1;
    return std::nullopt;
  }
  std::string line = bytes_.substr(0, end);
  bytes_.erase(0, end + 2);
  searched_ = 0;
  return line;
}

void LineAssembler::Clear() {
  bytes_.clear();
  searched_ = 0;
  discarding_ = cr_seen_ = false;
}

}  // namespace pelikor
