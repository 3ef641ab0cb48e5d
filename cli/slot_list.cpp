/*
 * Turns the positions and times a user types into numbers, and positions back into text; bad input
 * comes back as nullopt. ParseSlotList cuts a list at its commas and leaves each end of a range to
 * ParsePosition, so both keep the same limits. The set in between gives the rising order that
 * SlotListText needs to find its runs.
 */
#include "cli/slot_list.h"

#include <algorithm>
#include <charconv>
#include <set>
#include <sstream>
#include <string>

#include "slots/slot_address.h"

namespace pelikor::cli {

std::optional<int> ParsePosition(std::string_view s) {
  // from_chars alone would take a leading '-'.
  if (s.empty() || !std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; })) return std::nullopt;
  int v = -1;
  const auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
  // A number too large for int sets ec, so a long row of digits is refused and not wrapped.
  if (ec != std::errc() || p != s.data() + s.size() || v < 0 || v >= kSlotCount) return std::nullopt;
  return v;
}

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
    const auto from = ParsePosition(std::string_view(item).substr(0, dash));
    // A lone position is a range of one. Only the first dash cuts: in "1-2-3" the second part is
    // "2-3", which ParsePosition refuses.
    const auto to = dash == std::string::npos ? from : ParsePosition(std::string_view(item).substr(dash + 1));
    if (!from || !to || *to < *from) return std::nullopt;
    for (int p = *from; p <= *to; ++p) slots.insert(p);
  }
  // getline gives no empty item after a last comma, so "1," would pass as "1" without this test.
  if (slots.empty() || text.back() == ',') return std::nullopt;
  return std::vector<int>(slots.begin(), slots.end());
}

std::string SlotListText(const std::vector<int>& positions) {
  std::string text;
  for (std::size_t i = 0; i < positions.size();) {
    std::size_t end = i;
    while (end + 1 < positions.size() && positions[end + 1] == positions[end] + 1) ++end;
    text += (text.empty() ? "" : ", ") + std::to_string(positions[i]);
    if (end > i) text += "–" + std::to_string(positions[end]);
    i = end + 1;
  }
  return text;
}

std::optional<std::chrono::milliseconds> ParseSeconds(std::string_view text) {
  constexpr long long kDay = 24 * 60 * 60 * 1000;
  const auto digits = [](std::string_view s) {
    return !s.empty() && std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
  };
  const auto point = text.find_first_of(".,");
  const std::string_view whole = text.substr(0, point);
  std::string fraction(point == std::string_view::npos ? std::string_view{} : text.substr(point + 1));
  if (!digits(whole) || whole.size() > 6 || (point != std::string_view::npos && !digits(fraction)) ||
      fraction.size() > 3)
    return std::nullopt;
  // Padding on the right makes the digits thousandths: "2,5" gives "500" and so 2500 ms, "2.05"
  // gives "050" and 2050 ms.
  fraction.resize(3, '0');
  long long seconds = 0, thousandths = 0;
  std::from_chars(whole.data(), whole.data() + whole.size(), seconds);
  std::from_chars(fraction.data(), fraction.data() + fraction.size(), thousandths);
  const long long ms = seconds * 1000 + thousandths;
  if (ms <= 0 || ms > kDay) return std::nullopt;
  return std::chrono::milliseconds(ms);
}

}  // namespace pelikor::cli
