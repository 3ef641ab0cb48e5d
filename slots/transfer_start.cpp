/*
 * Guards the start of a transfer: the connection is checked before the position box is read, and
 * why is written only when nullopt is returned.
 */
#include "slots/transfer_start.h"

#include <string>

#include "core/messages.h"

namespace pelikor {

std::optional<SlotAddress> StartTransfer(int connected, HandlerUi& ui, TransferResult& why) {
  if (connected != 1) {
    ui.ShowMessage(msg::kNotConnected);
    why = TransferResult::kNotConnected;
    return std::nullopt;
  }
  // A box without usable text is handled as an empty position.
  const SlotAddress a = DeriveSlotAddress(ui.BoxText(Box::kPosition).value_or(std::string{}));
  if (!IsOnDevice(a)) {
    ui.ReportError(msg::kBadPosition);
    why = TransferResult::kRefused;
    return std::nullopt;
  }
  return a;
}

}  // namespace pelikor
