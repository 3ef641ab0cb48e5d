#pragma once
// Received bytes waiting to become reply lines (the serial port's LineBuffer).
// A line is everything before the first CR LF; only that exact pair ends one.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace pelikor {

class LineAssembler {
 public:
  // Never holds more than limit bytes: beyond it the oldest are dropped.
  explicit LineAssembler(std::size_t limit) : limit_(limit) {}

  void Append(std::string_view bytes);
  // The bytes before the first CR LF, with the pair dropped and the rest kept;
  // nullopt, with everything kept, when no CR LF has arrived yet.
  [[nodiscard]] std::optional<std::string> TakeLine();
  void Clear();

  [[nodiscard]] bool empty() const { return bytes_.empty(); }
  [[nodiscard]] std::size_t size() const { return bytes_.size(); }
  [[nodiscard]] const std::string& bytes() const { return bytes_; }

 private:
  std::size_t limit_;
  std::string bytes_;
  std::size_t searched_ = 0;  // no CR LF begins before this offset
};

}  // namespace pelikor
