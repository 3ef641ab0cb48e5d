#include "midi/syx_stream.h"

namespace pelikor::midi {

Result<SyxStream, SyxStreamError> SplitSyxStream(std::span<const std::uint8_t> bytes) {
  SyxStream out;
  std::size_t i = 0;
  while (i < bytes.size()) {
    if (bytes[i] != 0xF0) {
      ++out.skipped;
      ++i;
      continue;
    }
    const std::size_t start = i++;
    std::vector<std::uint8_t> message{0xF0};
    while (i < bytes.size() && (bytes[i] < 0x80 || IsRealTimeByte(bytes[i]))) {
      if (!IsRealTimeByte(bytes[i])) message.push_back(bytes[i]);
      ++i;
    }
    if (i == bytes.size()) return Fail(SyxStreamError{SyxStreamErrc::kUnterminated, static_cast<long long>(start)});
    if (bytes[i] != 0xF7) return Fail(SyxStreamError{SyxStreamErrc::kDataByte, static_cast<long long>(i)});
    message.push_back(0xF7);
    ++i;
    out.messages.push_back({static_cast<long long>(start), std::move(message)});
  }
  return out;
}

}  // namespace pelikor::midi
