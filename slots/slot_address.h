#pragma once
// The device's memory map: 8 banks of 256 bytes, 8 slots of 32 bytes to a
// bank; a slot holds 16 description bytes, then 16 message bytes.

#include <string_view>

namespace pelikor {

inline constexpr int kSlotCount = 64;
inline constexpr int kSlotsPerBank = 8;
inline constexpr int kSlotSize = 32;
inline constexpr int kBankSize = 256;
inline constexpr int kDescriptionLength = 16;
inline constexpr int kMessageOffset = 16;
inline constexpr int kMessageLength = 16;

struct SlotAddress {
  int bank = 0;
  int slot = 0;
  [[nodiscard]] int base() const { return slot * kSlotSize; }
  [[nodiscard]] int description(int k) const { return base() + k; }
  [[nodiscard]] int message(int k) const { return base() + kMessageOffset + k; }
};

// Bank and slot for the position box's text: bank = position div 8 and
// slot = position mod 8. Throws ConversionError when the text does not
// convert; nothing has been sent by then.
[[nodiscard]] SlotAddress DeriveSlotAddress(std::string_view position_text);

// The bank and slot of a position 0-63.
[[nodiscard]] SlotAddress AddressOf(int position);

// The position 0-63 of a slot on the device; AddressOf's inverse.
[[nodiscard]] constexpr int PositionOf(const SlotAddress& a) { return a.bank * kSlotsPerBank + a.slot; }

// True for the 64 positions the device has (bank 0-7, slot 0-7).
[[nodiscard]] bool IsOnDevice(const SlotAddress& a);

}  // namespace pelikor
