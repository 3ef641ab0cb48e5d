/*
 * Runs one slot transfer from the window's boxes to the device or back, telling the user how it
 * went. Both directions begin with StartTransfer, which yields an address or the result to return.
 * Reading fills the boxes in two stages, while writing checks both boxes before its single send
 * call. ConversionError is not caught here, so callers must handle it.
 */
#include "flows/slot_flows.h"

#include <optional>
#include <string>

#include "core/cp1250.h"
#include "core/hex_text.h"
#include "core/str_to_int.h"
#include "flows/window_texts.h"
#include "slots/slot_address.h"
#include "slots/slot_cells.h"
#include "slots/slot_contents.h"
#include "slots/slot_text_codec.h"
#include "wording/messages.h"

namespace pelikor {

namespace {

// Two hex digits for each message byte: 16 bytes allow 32 digits.
constexpr std::size_t kDataDigitsLimit = 2 * kMessageLength;

// The connected check, then the address from the position box (throws
// ConversionError). nullopt when the transfer must stop before sending
// anything; why says how, and the user has been told.
std::optional<SlotAddress> StartTransfer(const DeviceLink& link, HandlerUi& ui, TransferResult& why) {
  if (!link.connected()) {
    ui.ShowMessage(wording::msg::kNotConnected);
    why = TransferResult::kNotConnected;
    return std::nullopt;
  }
  const SlotAddress a = DeriveSlotAddress(ui.BoxText(Box::kPosition).value_or(std::string{}));
  // Text that converts to a number can still name no slot, so this check is separate from the
  // conversion.
  if (!IsOnDevice(a)) {
    ui.ReportError(window::text::kBadPosition);
    why = TransferResult::kRefused;
    return std::nullopt;
  }
  return a;
}

}  // namespace

TransferResult ReadSlot(DeviceLink& link, HandlerUi& ui) {
  // Holds a meaningful value only when StartTransfer returns no address.
  TransferResult stopped{};
  const auto address = StartTransfer(link, ui, stopped);
  if (!address) return stopped;
  const auto no_answer = [&ui] {
    ui.ShowMessage(wording::msg::kNoAnswer);
    return TransferResult::kNoAnswer;
  };

  const auto description = ReadDescription(link, *address, ReplyRules::kLenient);
  if (!description) return no_answer();
  // Set before the message is read, so a failure further on leaves the new description beside the
  // old data.
  ui.SetBoxText(Box::kDescription, *description);
  ui.ShowMessage(window::text::kOk);

  // Relies on the description read just above having selected the bank; it cannot be moved ahead
  // of that or used alone.
  const auto values = ReadMessage(link, *address, ReplyRules::kLenient, BankSelect::kAlreadySelected);
  if (!values) {
    // Only an unreadable reply is told apart; every other error ends as no answer.
    const SlotError& e = values.error();
    if (e.code == SlotErrc::kUnreadableReply) {
      // Worded as the position box's conversion failure is, in the same report.
      ui.ReportError(Cp1250ToUtf8ForDisplay(NotAnIntegerText(ByteReplyValueText(e.reply))));
      return TransferResult::kUnreadableReply;
    }
    return no_answer();
  }
  std::string message;
  // The text is gathered first, so the data box never shows part of a message.
  for (const auto v : *values) message += HexText(v);
  ui.SetBoxText(Box::kData, message);
  return TransferResult::kDone;
}

TransferResult WriteSlot(DeviceLink& link, HandlerUi& ui) {
  TransferResult stopped{};
  const auto address = StartTransfer(link, ui, stopped);
  if (!address) return stopped;
  const auto refuse = [&ui](std::string_view why) {
    ui.ReportError(why);
    return TransferResult::kRefused;
  };

  const auto description = ui.BoxText(Box::kDescription);
  if (!description) return refuse(window::text::kDescriptionBadChar);
  // Windows-1250 uses one byte per character, so the byte count is the character count: 16 passes,
  // 17 is refused.
  if (description->size() > static_cast<std::size_t>(kDescriptionLength))
    return refuse(window::text::kDescriptionTooLong);
  const auto field = DescriptionField(*description);
  if (!field) return refuse(window::text::kDescriptionBadChar);

  const auto data = ui.BoxText(Box::kData);
  if (!data) return refuse(window::text::kDataBadChar);
  if (data->size() > kDataDigitsLimit) return refuse(window::text::kDataTooLong);
  // Has to stay ahead of WriteFields: a bad digit pair throws here, while the slot is still
  // untouched.
  const auto message = MessageBytes(*data);

  // The full mask sends both fields, whether or not they differ from what the device holds.
  const auto sent = WriteFields(link, *address, {*field, {message.begin(), message.end()}}, CellMask::All());
  if (!sent) {
    ui.ShowMessage(window::text::kWriteFailed);
    return TransferResult::kSendFailed;
  }
  ui.ShowMessage(window::text::kOk);
  return TransferResult::kDone;
}

}  // namespace pelikor
