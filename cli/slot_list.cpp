#include "cli/slot_list.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <set>
#include <sstream>
#include <string>

#include "slots/slot_address.h"

namespace pelikor::cli {

namespace {

std::optional<int> Position(std::string_view s) {
  int v = -1;
  const auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
  if (ec != std::errc() || p != s.data() + s.size() || s.empty() || v < 0 || v >= kSlotCount) return std::nullopt;
  return v;
}

}  // namespace

std::optional<std::vector<int>> ParseSlotList(std::string_view text) {
  std::set<int> slots;
  if (text.empty()) {
    for (int p = 0; p < kSlotCount; ++p) slots.insert(p);
    return std::vector<int>(slots.begin(), slots.end());
  }
  std::string item;
  std::istringstream in{std::string(text)};
  while (std::getline(in, item, ',')) {
    const auto dash = item.find('-');
    const auto from = Position(std::string_view(item).substr(0, dash));
    const auto to = dash == std::string::npos ? from : Position(std::string_view(item).substr(dash + 1));
    if (!from || !to || *to < *from) return std::nullopt;
    for (int p = *from; p <= *to; ++p) slots.insert(p);
  }
  if (slots.empty() || text.back() == ',') return std::nullopt;
  return std::vector<int>(slots.begin(), slots.end());
}

std::optional<std::string> NormalizeMessageHex(std::string_view text) {
  std::string out;
  std::string token;
  std::istringstream in{std::string(text)};
  while (in >> token) {
    if (token.size() % 2 != 0 || !std::all_of(token.begin(), token.end(), [](unsigned char c) { return std::isxdigit(c); }))
      return std::nullopt;
    for (char c : token) out += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  }
  if (out.size() > static_cast<std::size_t>(2 * kMessageLength)) return std::nullopt;
  return out;
}

}  // namespace pelikor::cli
