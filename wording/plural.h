#pragma once
// Czech counts: "1 slot", "2 sloty", "5 slotů".

#include <string>
#include <string_view>

namespace pelikor::wording {

// The three forms of a noun after a number: 1; 2-4; 0 and 5 or more.
struct Noun {
  std::string_view one, few, many;
};

inline constexpr Noun kSlots{"slot", "sloty", "slotů"};
inline constexpr Noun kMessages{"zpráva", "zprávy", "zpráv"};
inline constexpr Noun kCells{"buňka", "buňky", "buněk"};
inline constexpr Noun kBytes{"bajt", "bajty", "bajtů"};

// The form of noun that goes with n.
[[nodiscard]] std::string_view PluralForm(long long n, const Noun& noun);

// n and the noun in its form: Count(3, kSlots) is "3 sloty".
[[nodiscard]] std::string Count(long long n, const Noun& noun);

}  // namespace pelikor::wording
