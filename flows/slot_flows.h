#pragma once
// The window's read and write of the slot at the position box: thin
// sequences over the slot operations, with the boxes the window shows.

#include "flows/handler_ui.h"
#include "device/device_link.h"

namespace pelikor {

// How a slot transfer ended; the user has been told in each case.
enum class TransferResult {
  kDone,          // everything sent (and read); "OK" shown
  kNotConnected,  // nothing sent
  kRefused,       // input refused before anything was sent
  kNoAnswer,      // the device stopped answering during a read
  kUnreadableReply,  // a byte read's reply held no value; the error report named it
  kSendFailed,    // a send failed during a write; the slot may be partly written
};

// Reads the slot into the description box and the data box: bank-select, 16
// character reads (then the description box is set and "OK" shown), then
// byte reads until an F7 as byte 1-14 or 16 bytes; then the data box is set.
// A byte read's reply that does not convert stops the read with the error
// report naming its value text (as ConversionError words it), the data box
// unchanged; a position box that does not convert throws ConversionError. An empty reply stops the read with "Zařízení neodpovídá."; a box
// not yet set keeps its text.
[[nodiscard]] TransferResult ReadSlot(DeviceLink& link, HandlerUi& ui);

// Writes the description box and the data box into the slot: bank-select, 16
// character writes (the description, then spaces), one byte write per digit
// pair, then "OK". Everything is checked first: a bad digit pair throws
// ConversionError and a description or data box the device cannot take is
// refused, in both cases with nothing sent. A send that fails stops the write
// with "Zápis se nezdařil.".
[[nodiscard]] TransferResult WriteSlot(DeviceLink& link, HandlerUi& ui);

}  // namespace pelikor
