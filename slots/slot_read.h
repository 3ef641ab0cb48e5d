#pragma once

#include "device/handler_ui.h"
#include "device/tblock_serial.h"
#include "slots/transfer_result.h"

namespace pelikor {

// Reads the slot at the position box into the description box and the data
// box: bank-select, 16 character reads (then the description box is set and
// "OK" shown), then byte reads until an F7 as byte 1-14 or 16 bytes; then the
// data box is set. A reply that does not convert throws ConversionError with
// the data box unchanged. An empty reply stops the read with "Zařízení
// neodpovídá."; a box not yet set keeps its text.
[[nodiscard]] TransferResult ReadSlot(TBlockSerial& serial, int connected, HandlerUi& ui);

}  // namespace pelikor
