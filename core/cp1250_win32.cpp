// Windows-1250 through the system's own conversion calls (Windows).

#define WIN32_LEAN_AND_MEAN
#define NOMINMAX
#include <windows.h>

#include <algorithm>
#include <climits>

#include "core/cp1250.h"

namespace pelikor {

namespace {

constexpr UINT kCp1250 = 1250;

// The five bytes Windows-1250 leaves undefined. The system's table passes them
// through as the C1 controls of the same number, both ways; as the device's
// text they are no characters, as iconv has it.
bool HasUndefinedByte(std::string_view bytes) {
  return std::any_of(bytes.begin(), bytes.end(), [](char c) {
    const auto b = static_cast<unsigned char>(c);
    return b == 0x81 || b == 0x83 || b == 0x88 || b == 0x90 || b == 0x98;
  });
}

// Bytes in code page cp -> UTF-16; nullopt for a byte sequence that is no
// character there.
std::optional<std::wstring> ToWide(UINT cp, std::string_view in) {
  if (in.empty()) return std::wstring();  // a zero length is an error to the system
  if (in.size() > INT_MAX) return std::nullopt;
  const int size = static_cast<int>(in.size());
  const int n = ::MultiByteToWideChar(cp, MB_ERR_INVALID_CHARS, in.data(), size, nullptr, 0);
  if (n <= 0) return std::nullopt;
  std::wstring out(static_cast<std::size_t>(n), L'\0');
  if (::MultiByteToWideChar(cp, MB_ERR_INVALID_CHARS, in.data(), size, out.data(), n) != n) return std::nullopt;
  return out;
}

// UTF-16 -> bytes in code page cp; nullopt for a character that cp cannot hold.
// Without WC_NO_BEST_FIT_CHARS the system would write "n" for "ñ"; with it, such
// a character becomes the default character and used_default says so.
std::optional<std::string> FromWide(UINT cp, std::wstring_view in) {
  if (in.empty()) return std::string();
  if (in.size() > INT_MAX) return std::nullopt;
  const int size = static_cast<int>(in.size());
  // UTF-8 holds every character and refuses the default-character argument;
  // only a lone surrogate can fail there.
  const bool utf8 = cp == CP_UTF8;
  const DWORD flags = utf8 ? WC_ERR_INVALID_CHARS : WC_NO_BEST_FIT_CHARS;
  BOOL used_default = FALSE;
  BOOL* used = utf8 ? nullptr : &used_default;
  const int n = ::WideCharToMultiByte(cp, flags, in.data(), size, nullptr, 0, nullptr, used);
  if (n <= 0 || used_default) return std::nullopt;
  std::string out(static_cast<std::size_t>(n), '\0');
  if (::WideCharToMultiByte(cp, flags, in.data(), size, out.data(), n, nullptr, used) != n || used_default)
    return std::nullopt;
  return out;
}

}  // namespace

std::optional<std::string> Utf8ToCp1250(std::string_view utf8) {
  const auto wide = ToWide(CP_UTF8, utf8);
  if (!wide) return std::nullopt;
  auto bytes = FromWide(kCp1250, *wide);
  if (!bytes || HasUndefinedByte(*bytes)) return std::nullopt;
  return bytes;
}

std::optional<std::string> Cp1250ToUtf8(std::string_view cp1250) {
  if (HasUndefinedByte(cp1250)) return std::nullopt;
  const auto wide = ToWide(kCp1250, cp1250);
  if (!wide) return std::nullopt;
  return FromWide(CP_UTF8, *wide);
}

}  // namespace pelikor
