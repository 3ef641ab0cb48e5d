// Windows-1250 through iconv (POSIX systems).

#include "core/cp1250.h"

#include <iconv.h>

#include <algorithm>
#include <cerrno>

namespace pelikor {

namespace {

// Move-only owner of one iconv descriptor.
class Iconv {
 public:
  Iconv(const char* to, const char* from) : cd_(iconv_open(to, from)) {}
  ~Iconv() {
    if (valid()) iconv_close(cd_);
  }
  Iconv(const Iconv&) = delete;
  Iconv& operator=(const Iconv&) = delete;
  bool valid() const { return cd_ != reinterpret_cast<iconv_t>(-1); }

  std::optional<std::string> Convert(std::string_view in) {
    if (!valid()) return std::nullopt;
    // A conversion that failed before leaves nothing behind for this one.
    iconv(cd_, nullptr, nullptr, nullptr, nullptr);
    // iconv's char** never writes through: the input is not copied.
    char* inp = const_cast<char*>(in.data());
    std::size_t inleft = in.size();
    std::string out(in.size() * 4 + 4, '\0');
    char* outp = out.data();
    std::size_t outleft = out.size();
    // Every Windows-1250 character is at most 3 UTF-8 bytes and vice versa
    // at least 1, so the output buffer never runs short.
    if (iconv(cd_, &inp, &inleft, &outp, &outleft) == static_cast<std::size_t>(-1)) return std::nullopt;
    out.resize(out.size() - outleft);
    return out;
  }

 private:
  iconv_t cd_;
};

}  // namespace

// Opening a descriptor costs more than converting a name: one per thread, kept.
std::optional<std::string> Utf8ToCp1250(std::string_view utf8) {
  thread_local Iconv cv("CP1250", "UTF-8");
  return cv.Convert(utf8);
}

std::optional<std::string> Cp1250ToUtf8(std::string_view cp1250) {
  // ASCII is the same in both.
  if (std::all_of(cp1250.begin(), cp1250.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; }))
    return std::string(cp1250);
  thread_local Iconv cv("UTF-8", "CP1250");
  return cv.Convert(cp1250);
}

}  // namespace pelikor
