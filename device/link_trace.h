#pragma once
// What passes over a device link, for whoever watches it.

#include <string_view>

namespace pelikor {

// Sees every send and every reply line as it passes.
class LinkTrace {
 public:
  virtual ~LinkTrace() = default;
  // Bytes that really went out; a send cut short shows only its first part.
  virtual void Sent(std::string_view bytes) = 0;
  // A reply line without its CR LF; the empty line when none came.
  virtual void Received(std::string_view line) = 0;
};

}  // namespace pelikor
