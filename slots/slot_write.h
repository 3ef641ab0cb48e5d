#pragma once

#include "device/handler_ui.h"
#include "device/tblock_serial.h"
#include "slots/transfer_result.h"

namespace pelikor {

// Writes the description box and the data box into the slot at the position
// box: bank-select, 16 character writes (the description, then spaces), one
// byte write per digit pair, then "OK". Everything is checked first: a bad
// digit pair throws ConversionError and a description or data box the device
// cannot take is refused, in both cases with nothing sent. A send that fails
// stops the write with "Zápis se nezdařil.".
[[nodiscard]] TransferResult WriteSlot(TBlockSerial& serial, int connected, HandlerUi& ui);

}  // namespace pelikor
