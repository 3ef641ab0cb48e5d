#include "slots/slot_cells.h"

#include "core/str_to_int.h"

namespace pelikor {

namespace {

constexpr std::int32_t kF7 = 0xF7;

// F7 ends the message only as its 2nd to 15th byte.
bool EndsMessage(int index, std::int32_t value) {
  return index >= 1 && index <= kMessageLength - 2 && value == kF7;
}

SlotError NotConnected() { return MakeSlotError(SlotErrc::kNotConnected); }

std::optional<std::int32_t> ByteValue(std::string_view reply, ReplyRules rules) {
  if (rules == ReplyRules::kStrict && reply.size() != kByteReplyLength) return std::nullopt;
  std::int32_t v = 0;
  try {
    v = StrToInt(ByteReplyValueText(reply));
  } catch (const ConversionError&) {
    return std::nullopt;
  }
  if (rules == ReplyRules::kStrict && (v < 0 || v > 255)) return std::nullopt;
  return v;
}

}  // namespace

CellMask CellMask::All() {
  CellMask m;
  m.description.set();
  m.message.set();
  return m;
}

Result<std::string, SlotError> ReadDescription(DeviceLink& link, const SlotAddress& at, ReplyRules rules) {
  if (!link.connected()) return Fail(NotConnected());
  if (!link.Run(CommandLine::BankSelect(at.bank)).sent.ok()) return Fail(MakeSlotError(SlotErrc::kSendFailed));
  std::string description;
  for (int k = 0; k < kDescriptionLength; ++k) {
    const int address = at.description(k);
    const Exchange x = link.Run(CommandLine::CharRead(address));
    if (x.reply.empty()) return Fail(MakeSlotError(SlotErrc::kNoAnswer, address, {}, k));
    if (rules == ReplyRules::kStrict && x.reply.size() != 1)
      return Fail(MakeSlotError(SlotErrc::kUnreadableReply, address, x.reply, k));
    description += x.reply.front();
  }
  return description;
}

Result<std::vector<std::int32_t>, SlotError> ReadMessage(DeviceLink& link, const SlotAddress& at, ReplyRules rules,
                                                         BankSelect bank) {
  if (!link.connected()) return Fail(NotConnected());
  if (bank == BankSelect::kSend && !link.Run(CommandLine::BankSelect(at.bank)).sent.ok())
    return Fail(MakeSlotError(SlotErrc::kSendFailed));
  std::vector<std::int32_t> values;
  for (int j = 0; j < kMessageLength; ++j) {
    const int address = at.message(j);
    const int done = static_cast<int>(values.size());
    const Exchange x = link.Run(CommandLine::ByteRead(address));
    if (x.reply.empty()) return Fail(MakeSlotError(SlotErrc::kNoAnswer, address, {}, done));
    const auto value = ByteValue(x.reply, rules);
    if (!value) return Fail(MakeSlotError(SlotErrc::kUnreadableReply, address, x.reply, done));
    values.push_back(*value);
    if (EndsMessage(j, *value)) break;
  }
  return values;
}

Result<int, SlotError> WriteFields(DeviceLink& link, const SlotAddress& at, const SlotFields& fields,
                                   const CellMask& mask) {
  if (!link.connected()) return Fail(NotConnected());
  CellMask send = mask;
  for (std::size_t j = fields.message.size(); j < send.message.size(); ++j) send.message.reset(j);
  if (send.none()) return 0;
  if (!link.Run(CommandLine::BankSelect(at.bank)).sent.ok()) return Fail(MakeSlotError(SlotErrc::kSendFailed));
  int sent = 0;
  const auto failed = [&](int address) { return Fail(MakeSlotError(SlotErrc::kSendFailed, address, {}, sent)); };
  for (int k = 0; k < kDescriptionLength; ++k) {
    if (!send.description.test(static_cast<std::size_t>(k))) continue;
    const char c = static_cast<std::size_t>(k) < fields.description.size() ? fields.description[k] : ' ';
    if (!link.Run(CommandLine::CharWrite(at.description(k), c)).sent.ok()) return failed(at.description(k));
    ++sent;
  }
  for (std::size_t j = 0; j < fields.message.size(); ++j) {
    if (!send.message.test(j)) continue;
    const int address = at.message(static_cast<int>(j));
    if (!link.Run(CommandLine::ByteWrite(address, fields.message[j])).sent.ok()) return failed(address);
    ++sent;
  }
  return sent;
}

}  // namespace pelikor
