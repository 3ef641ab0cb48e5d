#include "slots/read_end.h"

#include "slots/slot_address.h"

namespace pelikor {

bool EndsRead(int index, std::int32_t value) { return index >= 1 && index <= kMessageLength - 2 && value == 0xF7; }

std::optional<std::vector<std::uint8_t>> ReadBackView(const std::vector<std::uint8_t>& message) {
  for (std::size_t j = 0; j < message.size(); ++j)
    if (EndsRead(static_cast<int>(j), message[j]))
      return std::vector<std::uint8_t>(message.begin(), message.begin() + static_cast<std::ptrdiff_t>(j) + 1);
  if (message.size() >= static_cast<std::size_t>(kMessageLength)) return message;
  return std::nullopt;
}

}  // namespace pelikor
