// Received bytes give the same reply lines, and leave the same rest, whether
// they arrive whole or in pieces of any size.

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "device/line_assembler.h"

namespace {

std::vector<std::string> Drain(pelikor::LineAssembler& a) {
  std::vector<std::string> out;
  while (auto l = a.TakeLine()) out.push_back(*l);
  return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1) return 0;
  // The first byte chooses how the rest is cut: the piece lengths cycle
  // through its bits.
  const unsigned cuts = data[0];
  const std::string bytes(reinterpret_cast<const char*>(data + 1), size - 1);
  constexpr std::size_t kLimit = 1 << 20;  // no input reaches it

  pelikor::LineAssembler whole(kLimit);
  (void)whole.Append(bytes);
  const auto expected = Drain(whole);

  pelikor::LineAssembler pieces(kLimit);
  std::vector<std::string> got;
  for (std::size_t at = 0, k = 0; at < bytes.size(); ++k) {
    const std::size_t n = 1 + ((cuts >> (k % 8)) & 0x7);
    (void)pieces.Append(std::string_view(bytes).substr(at, n));
    at += n;
    for (auto& l : Drain(pieces)) got.push_back(std::move(l));
  }
  if (got != expected || pieces.bytes() != whole.bytes()) std::abort();
  return 0;
}
