/*
 * Makes outside text visible in one pass, putting a readable escape in place of what would act on
 * a terminal or break a line. Escaped works byte by byte; EscapedText decodes UTF-8 with Utf8At,
 * asks Steers about each decoded character, and hands the single bytes it cannot keep to Escaped.
 * A backslash in the input is doubled, so it cannot be taken for the start of an escape.
 */
#include "wording/escaped.h"

#include <cstdio>

#include "core/cp1250.h"

namespace pelikor::wording {

std::string Escaped(std::string_view bytes) {
  std::string out;
  char buf[8];
  for (const unsigned char c : bytes) {
    switch (c) {
      case '\r': out += "\\r"; break;
      case '\n': out += "\\n"; break;
      case '\t': out += "\\t"; break;
      case '\\': out += "\\\\"; break;
      default:
        if (c >= 32 && c < 127) {
          out += static_cast<char>(c);
        } else {
          std::snprintf(buf, sizeof buf, "\\x%02X", c);
          out += buf;
        }
    }
  }
  return out;
}

namespace {

// The length of the UTF-8 sequence at the start of s and its code point; 0
// where s does not start with a valid, shortest-form sequence.
std::size_t Utf8At(std::string_view s, char32_t& cp) {
  const auto b = [&](std::size_t i) { return static_cast<unsigned char>(s[i]); };
  // Reads the first byte unchecked, so s must not be empty; the loop in EscapedText sees to that.
  const unsigned char lead = b(0);
  std::size_t n = 0;
  if (lead >= 0xC2 && lead <= 0xDF) {
    n = 2, cp = lead & 0x1Fu;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    n = 3, cp = lead & 0x0Fu;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    n = 4, cp = lead & 0x07u;
  } else {
    return 0;
  }
  if (s.size() < n) return 0;
  for (std::size_t i = 1; i < n; ++i) {
    if ((b(i) & 0xC0) != 0x80) return 0;
    cp = (cp << 6) | (b(i) & 0x3Fu);
  }
  // C4 8D decodes to 10D (č) and passes; E0 9F BF decodes to 7FF, which fits in two bytes, so as a
  // three-byte form it is refused.
  const char32_t least = n == 2 ? 0x80 : n == 3 ? 0x800 : 0x10000;
  if (cp < least || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return 0;
  return n;
}

// Characters that steer a terminal or the text's direction.
bool Steers(char32_t cp) {
  return (cp >= 0x80 && cp <= 0x9F) || (cp >= 0x202A && cp <= 0x202E) || (cp >= 0x2066 && cp <= 0x2069) ||
         cp == 0x200E || cp == 0x200F || cp == 0x061C;
}

}  // namespace

std::string EscapedText(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  while (!text.empty()) {
    const auto c = static_cast<unsigned char>(text[0]);
    // Most of every text: taken as it is (a search lists thousands).
    if (c >= 32 && c < 127 && c != '\\') {
      out += static_cast<char>(c);
      text.remove_prefix(1);
      continue;
    }
    if (c < 0x80) {
      out += Escaped(text.substr(0, 1));
      text.remove_prefix(1);
      continue;
    }
    char32_t cp = 0;
    const std::size_t n = Utf8At(text, cp);
    // Only one byte is dropped, so decoding can pick up again at the very next one.
    if (n == 0) {
      out += Escaped(text.substr(0, 1));
      text.remove_prefix(1);
      continue;
    }
    if (Steers(cp)) {
      char buf[16];
      std::snprintf(buf, sizeof buf, "\\u{%04X}", static_cast<unsigned>(cp));
      out += buf;
    } else {
      out += text.substr(0, n);
    }
    text.remove_prefix(n);
  }
  return out;
}

// The conversion comes first, since EscapedText reads UTF-8 and would take a lone Windows-1250
// letter such as E8 for a broken sequence.
std::string EscapedDeviceText(std::string_view cp1250) { return EscapedText(Cp1250ToUtf8ForDisplay(cp1250)); }

std::string FirstBytesShown(std::string_view bytes) {
  std::string shown = Escaped(bytes.substr(0, kFirstBytesShown));
  if (bytes.size() > kFirstBytesShown) shown += "…";
  return shown;
}

}  // namespace pelikor::wording
