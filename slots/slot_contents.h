#pragma once
// Checking what a user asks to be written, before any byte is sent.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace pelikor {

// The 16 bytes of the description field: the description's bytes, then spaces.
// nullopt when it is longer than 16 bytes or holds a control byte (below 32,
// or 127), which could end a command line early.
[[nodiscard]] std::optional<std::string> DescriptionField(std::string_view description);

// The message bytes of a data box text, one per complete pair of hex digits,
// either case; an odd last digit is dropped. Throws ConversionError, naming
// "$" and the pair, at the first pair that is not two hex digits.
[[nodiscard]] std::vector<unsigned char> MessageBytes(std::string_view hex_digits);

}  // namespace pelikor
