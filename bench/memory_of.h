#pragma once
// The simulator's memory holding 64 slot images, for the benchmarks that
// start a device from them and check what it holds afterwards.

#include <vector>

#include "sim/device_memory.h"
#include "slots/slot_address.h"
#include "slots/slot_transfer.h"

namespace pelikor::bench {

// images: one per position, in order; bytes after a shorter message are 0.
inline sim::Memory MemoryOf(const std::vector<SlotImage>& images) {
  sim::Memory m{};
  for (int p = 0; p < kSlotCount; ++p) {
    const SlotAddress at = AddressOf(p);
    auto& bank = m[static_cast<std::size_t>(at.bank)];
    const auto base = static_cast<std::size_t>(at.base());
    const SlotImage& s = images[static_cast<std::size_t>(p)];
    for (std::size_t k = 0; k < s.description.size() && k < kDescriptionLength; ++k)
      bank[base + k] = static_cast<std::uint8_t>(s.description[k]);
    for (std::size_t j = 0; j < s.message.size(); ++j) bank[base + kMessageOffset + j] = s.message[j];
  }
  return m;
}

}  // namespace pelikor::bench
