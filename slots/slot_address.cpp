#include "slots/slot_address.h"

#include "core/str_to_int.h"

namespace pelikor {

SlotAddress DeriveSlotAddress(std::string_view position_text) {
  SlotAddress a;
  const int position = StrToInt(position_text);
  // Eight slots to a bank: the slot is the position once its base fits in the
  // bank (0-7); a negative position stays in bank 0 and is caught by IsOnDevice.
  if (position >= kSlotsPerBank) {
    a.bank = position / kSlotsPerBank;
    a.slot = position % kSlotsPerBank;
  } else {
    a.slot = position;
  }
  return a;
}

SlotAddress AddressOf(int position) { return {position / kSlotsPerBank, position % kSlotsPerBank}; }

bool IsOnDevice(const SlotAddress& a) {
  return a.bank >= 0 && a.bank < kSlotCount / kSlotsPerBank && a.slot >= 0 && a.slot < kSlotsPerBank;
}

}  // namespace pelikor
