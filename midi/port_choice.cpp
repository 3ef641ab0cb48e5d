#include "midi/port_choice.h"

#include <algorithm>
#include <charconv>

namespace pelikor::midi {

std::variant<std::size_t, PortChoiceErrc> ChoosePort(const std::vector<std::string>& names, std::string_view text) {
  if (text.empty()) return PortChoiceErrc::kNoSuchPort;
  if (const auto exact = std::find(names.begin(), names.end(), text); exact != names.end())
    return static_cast<std::size_t>(exact - names.begin());

  if (std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; })) {
    std::size_t number = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), number);
    if (ec != std::errc() || number >= names.size()) return PortChoiceErrc::kNoSuchPort;
    return number;
  }

  std::size_t found = names.size();
  for (std::size_t i = 0; i < names.size(); ++i) {
    if (names[i].find(text) == std::string::npos) continue;
    if (found != names.size()) return PortChoiceErrc::kAmbiguous;
    found = i;
  }
  if (found == names.size()) return PortChoiceErrc::kNoSuchPort;
  return found;
}

}  // namespace pelikor::midi
