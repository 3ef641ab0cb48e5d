/*
 * Checks all the input first, then sends one slot as a series of single-cell commands.
 * StartTransfer yields the slot address or the result to return; the two boxes are then converted,
 * and refuse() reports why one will not do. From the first send on, a failure leaves through
 * failed(), with the cells already sent left as they are.
 */
#include "slots/slot_write.h"

#include <string>

#include "core/messages.h"
#include "device/commands.h"
#include "slots/slot_address.h"
#include "slots/slot_contents.h"
#include "slots/transfer_start.h"

namespace pelikor {

namespace {

constexpr std::size_t kDataDigitsLimit = 2 * kMessageLength;

}  // namespace

TransferResult WriteSlot(TBlockSerial& serial, int connected, HandlerUi& ui) {
  TransferResult stopped{};
  const auto address = StartTransfer(connected, ui, stopped);
  if (!address) return stopped;
  const SlotAddress& a = *address;
  const auto refuse = [&ui](std::string_view why) {
    ui.ReportError(why);
    return TransferResult::kRefused;
  };

  const auto description = ui.BoxText(Box::kDescription);
  if (!description) return refuse(msg::kDescriptionBadChar);
  if (description->size() > static_cast<std::size_t>(kDescriptionLength)) return refuse(msg::kDescriptionTooLong);
  const auto field = DescriptionField(*description);
  if (!field) return refuse(msg::kDescriptionBadChar);

  const auto data = ui.BoxText(Box::kData);
  if (!data) return refuse(msg::kDataBadChar);
  if (data->size() > kDataDigitsLimit) return refuse(msg::kDataTooLong);
  const auto message = MessageBytes(*data);

  const auto failed = [&ui] {
    ui.ShowMessage(msg::kWriteFailed);
    return TransferResult::kSendFailed;
  };
  // Goes first: the cell writes below carry an address and a value, but not the bank.
  if (!Run(serial, Command::kBankSelect, BankSelectLine(a.bank)).sent.ok()) return failed();
  for (int k = 0; k < kDescriptionLength; ++k)
    if (!Run(serial, Command::kCharWrite, CharWriteLine(a.description(k), (*field)[k])).sent.ok()) return failed();
  // Only the bytes typed are sent: three digit pairs make three writes, and the message cells
  // behind them are not touched.
  for (std::size_t j = 0; j < message.size(); ++j)
    if (!Run(serial, Command::kByteWrite, ByteWriteLine(a.message(static_cast<int>(j)), message[j])).sent.ok())
      return failed();
  ui.ShowMessage(msg::kOk);
  return TransferResult::kDone;
}

}  // namespace pelikor
