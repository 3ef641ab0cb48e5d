#include "wording/plural.h"

namespace pelikor::wording {

// Only the whole number counts, not its last digit: 22 takes many, as do 0 and negative values.
std::string_view PluralForm(long long n, const Noun& noun) {
  if (n == 1) return noun.one;
  if (n >= 2 && n <= 4) return noun.few;
  return noun.many;
}

std::string Count(long long n, const Noun& noun) { return std::to_string(n) + " " + std::string(PluralForm(n, noun)); }

}  // namespace pelikor::wording
