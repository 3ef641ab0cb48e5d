/*
 * Reads one slot from the device into the window's description and data boxes. StartTransfer
 * either yields the slot address or fills in the result to return at once. After the bank-select
 * each cell is one exchange, and each box is set only when its field has been read whole.
 */
#include "slots/slot_read.h"

#include <string>

#include "core/hex_text.h"
#include "core/messages.h"
#include "core/str_to_int.h"
#include "device/commands.h"
#include "slots/slot_address.h"
#include "slots/transfer_start.h"

namespace pelikor {

namespace {

// The byte-read reply carries the value at its 4th to 6th characters.
constexpr std::size_t kValueAt = 3;
constexpr std::size_t kValueLength = 3;
constexpr std::string_view kMessageEnd = "F7";

// A reply of three characters or fewer gives an empty text; one of five gives the two characters
// from the fourth on.
std::string_view ValueText(std::string_view reply) {
  return reply.size() > kValueAt ? reply.substr(kValueAt, kValueLength) : std::string_view{};
}

// F7 ends the message only as its 2nd to 15th byte.
bool EndsMessage(int index, std::string_view hex) {
  return index >= 1 && index <= kMessageLength - 2 && hex == kMessageEnd;
}

}  // namespace

TransferResult ReadSlot(TBlockSerial& serial, int connected, HandlerUi& ui) {
  TransferResult stopped{};
  const auto address = StartTransfer(connected, ui, stopped);
  if (!address) return stopped;
  const SlotAddress& a = *address;
  const auto no_answer = [&ui] {
    ui.ShowMessage(msg::kNoAnswer);
    return TransferResult::kNoAnswer;
  };

  if (!Run(serial, Command::kBankSelect, BankSelectLine(a.bank)).sent.ok()) return no_answer();

  std::string description;
  for (int k = 0; k < kDescriptionLength; ++k) {
    const Exchange x = Run(serial, Command::kCharRead, CharReadLine(a.description(k)));
    if (x.reply.empty()) return no_answer();
    description += x.reply.front();
  }
  // Set before the message is read, so a failure further on leaves the new description beside the
  // old data text.
  ui.SetBoxText(Box::kDescription, description);
  ui.ShowMessage(msg::kOk);

  std::string message;
  for (int j = 0; j < kMessageLength; ++j) {
    const Exchange x = Run(serial, Command::kByteRead, ByteReadLine(a.message(j)));
    if (x.reply.empty()) return no_answer();
    const std::string hex = HexText(StrToInt(ValueText(x.reply)));
    // Added before the end test, so the closing F7 shows in the data box too.
    message += hex;
    if (EndsMessage(j, hex)) break;
  }
  ui.SetBoxText(Box::kData, message);
  return TransferResult::kDone;
}

}  // namespace pelikor
