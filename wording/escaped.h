#pragma once
// Bytes from the device as text that shows every byte: in error texts and in
// the companion's --trace.

#include <string>
#include <string_view>

namespace pelikor::wording {

// "\r" "\n" "\t" "\\" and \xHH for other bytes outside printable ASCII.
[[nodiscard]] std::string Escaped(std::string_view bytes);

}  // namespace pelikor::wording
