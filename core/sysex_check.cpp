#include "core/sysex_check.h"

namespace pelikor {

std::optional<SysexFaultAt> FirstSysexFault(std::span<const std::uint8_t> bytes, std::size_t max_length) {
  if (bytes.empty() || bytes.front() != 0xF0) return SysexFaultAt{SysexFault::kNoStart, 0};
  for (std::size_t j = 1; j < bytes.size(); ++j) {
    if (j >= max_length) return SysexFaultAt{SysexFault::kTooLong, max_length};
    if (bytes[j] == 0xF7) {
      if (j + 1 < bytes.size()) return SysexFaultAt{SysexFault::kAfterEnd, j + 1};
      return std::nullopt;
    }
    if (bytes[j] >= 0x80) return SysexFaultAt{SysexFault::kDataByte, j};
  }
  if (bytes.size() >= max_length) return SysexFaultAt{SysexFault::kTooLong, max_length};
  return SysexFaultAt{SysexFault::kNoEnd, bytes.size()};
}

bool IsWholeSysex(std::span<const std::uint8_t> bytes, std::size_t max_length) {
  return !FirstSysexFault(bytes, max_length);
}

}  // namespace pelikor
