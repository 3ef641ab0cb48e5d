#pragma once

#include <optional>

#include "device/handler_ui.h"
#include "slots/slot_address.h"
#include "slots/transfer_result.h"

namespace pelikor {

// What a read and a write both do first: the connected check, then the slot
// address from the position box (throws ConversionError). nullopt when the
// transfer must stop before sending anything; why says how, and the user has
// been told.
[[nodiscard]] std::optional<SlotAddress> StartTransfer(int connected, HandlerUi& ui, TransferResult& why);

}  // namespace pelikor
