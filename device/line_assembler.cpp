#include "device/line_assembler.h"

namespace pelikor {

void LineAssembler::Append(std::string_view bytes) {
  bytes_ += bytes;
  if (bytes_.size() > limit_) {
    const std::size_t drop = bytes_.size() - limit_;
    bytes_.erase(0, drop);
    searched_ = searched_ > drop ? searched_ - drop : 0;
  }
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
}

}  // namespace pelikor
