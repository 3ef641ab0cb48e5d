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
  // No line longer than limit bytes is ever kept or returned.
  explicit LineAssembler(std::size_t limit) : limit_(limit) {}

  // Adds received bytes. Returns true when a line ran past the limit: that
  // line is dropped, up to and including the CR LF that ends it, however
  // much later it comes; the lines before it stay.
  [[nodiscard]] bool Append(std::string_view bytes);
  // The bytes before the first CR LF, with the pair dropped and the rest kept;
  // nullopt, with everything kept, when no CR LF has arrived yet.
  [[nodiscard]] std::optional<std::string> TakeLine();
  void Clear();

  [[nodiscard]] bool empty() const { return bytes_.empty(); }
  [[nodiscard]] std::size_t size() const { return bytes_.size(); }
  [[nodiscard]] const std::string& bytes() const { return bytes_; }
  // True while the rest of an over-long line is being dropped.
  [[nodiscard]] bool discarding() const { return discarding_; }

 private:
  // Drops bytes of an over-long line up to its CR LF; returns what follows it.
  std::string_view SkipRunaway(std::string_view bytes);
  bool DropOverlongLines();

  std::size_t limit_;
  std::string bytes_;
  std::size_t searched_ = 0;  // no CR LF begins before this offset
  bool discarding_ = false;
  bool cr_seen_ = false;  // the last byte dropped was a CR, whose LF may come next
};

}  // namespace pelikor
