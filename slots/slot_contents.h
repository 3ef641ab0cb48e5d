#pragma once
// The one-slot window's reading of its data box, before any byte is sent.
// Its description box is checked with DescriptionField (slots/slot_text_codec.h).

#include <string_view>
#include <vector>

namespace pelikor {

// The message bytes of a data box text, one per complete pair of hex digits,
// either case; an odd last digit is dropped. Throws ConversionError, naming
// "$" and the pair, at the first pair that is not two hex digits.
[[nodiscard]] std::vector<unsigned char> MessageBytes(std::string_view hex_digits);

}  // namespace pelikor
