#include "wording/escaped.h"

#include <cstdio>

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

}  // namespace pelikor::wording
