/*
 * Cuts a byte stream into consecutive SysEx messages in one pass, copying each out with its
 * offset; a fault discards the messages found before it.
 */
#include "midi/syx_stream.h"

namespace pelikor::midi {

Result<std::vector<StreamMessage>, SyxStreamError> SplitSyxStream(std::span<const std::uint8_t> bytes) {
  std::vector<StreamMessage> out;
  std::size_t i = 0;
  while (i < bytes.size()) {
    if (bytes[i] != 0xF0) return Fail(SyxStreamError{SyxStreamErrc::kNoStart, static_cast<long long>(i)});
    const std::size_t start = i++;
    while (i < bytes.size() && bytes[i] < 0x80) ++i;
    // This must come before the next test, which reads bytes[i].
    if (i == bytes.size()) return Fail(SyxStreamError{SyxStreamErrc::kUnterminated, static_cast<long long>(start)});
    if (bytes[i] != 0xF7) return Fail(SyxStreamError{SyxStreamErrc::kDataByte, static_cast<long long>(i)});
    ++i;
    out.push_back({static_cast<long long>(start), std::vector<std::uint8_t>(bytes.begin() + start, bytes.begin() + i)});
  }
  return out;
}

}  // namespace pelikor::midi
