#pragma once
// UTF-8 <-> UTF-16 for the Windows API's wide (W) calls. Windows only.

#include <string>
#include <string_view>

namespace pelikor {

// A byte sequence that is no UTF-8 character becomes U+FFFD.
[[nodiscard]] std::wstring WideFromUtf8(std::string_view utf8);
// A lone surrogate becomes U+FFFD.
[[nodiscard]] std::string Utf8FromWide(std::wstring_view wide);

}  // namespace pelikor
