#include "slots/slot_cells.h"

#include "core/str_to_int.h"

namespace pelikor {

namespace {

SlotError NotConnected() { return MakeSlotError(SlotErrc::kNotConnected); }

// A port that hung up or failed is gone until it is opened again; a timeout
// leaves it working, with a device that did not answer.
bool PortGone(const SerialError& e) {
  switch (e.code) {
    case SerialErrc::kHangUp:
    case SerialErrc::kIoError:
    case SerialErrc::kPortFailed:
    case SerialErrc::kNotOpen: return true;
    default: return false;
  }
}

// otherwise stands only while the port still works: a timed-out send stays kSendFailed, but a
// hang-up becomes kPortLost whether the send or the reply met it.
SlotError LinkFailure(SlotErrc otherwise, const SerialError& why, int address, int cells_done) {
  SlotError e = MakeSlotError(PortGone(why) ? SlotErrc::kPortLost : otherwise, address, {}, cells_done);
  e.serial = why;
  return e;
}

// Why an exchange that should have brought a reply brought none; nullopt when it did.
std::optional<SlotError> NoReply(const Exchange& x, int address, int cells_done) {
  // The send is judged first: when the command did not go out, an empty reply says nothing about
  // the device.
  if (!x.sent.ok()) return LinkFailure(SlotErrc::kSendFailed, x.sent, address, cells_done);
  if (x.reply.empty()) return LinkFailure(SlotErrc::kNoAnswer, x.received, address, cells_done);
  return std::nullopt;
}

std::optional<SlotError> BankSelectFailed(DeviceLink& link, const SlotAddress& at) {
  const Exchange x = link.Run(CommandLine::BankSelect(at.bank));
  if (x.sent.ok()) return std::nullopt;
  return LinkFailure(SlotErrc::kSendFailed, x.sent, -1, 0);
}

// Leading spaces or zeros, then decimal digits: the conversion would also
// take "$15", "0x7" or "+07", and a single bit error makes a pad space a "$".
std::optional<std::int32_t> StrictDecimal(std::string_view text) {
  // A field cut short is refused, or the "12" left of "127" would be read as 12.
  if (text.size() < kByteValueLength) return std::nullopt;
  std::size_t i = 0;
  while (i < text.size() && text[i] == ' ') ++i;
  // Without this a field of spaces only would skip the digit loop and come out as 0.
  if (i == text.size()) return std::nullopt;
  std::int32_t v = 0;
  for (; i < text.size(); ++i) {
    if (text[i] < '0' || text[i] > '9') return std::nullopt;
    v = v * 10 + (text[i] - '0');
  }
  // Three digits can spell up to 999. Refusing "256" and above here is what lets ReadByte and
  // ReadSlotImage narrow strict values to a byte without loss.
  if (v > 255) return std::nullopt;
  return v;
}

std::optional<std::int32_t> ByteValue(std::string_view reply, ReplyRules rules) {
  const std::string_view text = ByteReplyValueText(reply);
  if (rules == ReplyRules::kStrict) return StrictDecimal(text);
  std::int32_t v = 0;
  try {
    v = StrToInt(text);
  } catch (const ConversionError&) {
    return std::nullopt;
  }
  return v;
}

// One byte-read exchange and its value as rules take it.
Result<std::int32_t, SlotError> ReadValue(DeviceLink& link, int address, ReplyRules rules, int cells_done) {
  const Exchange x = link.Run(CommandLine::ByteRead(address));
  if (auto e = NoReply(x, address, cells_done)) return Fail(*e);
  const auto value = ByteValue(x.reply, rules);
  if (!value) return Fail(MakeSlotError(SlotErrc::kUnreadableReply, address, x.reply, cells_done));
  return *value;
}

}  // namespace

CellMask CellMask::All() {
  CellMask m;
  m.description.set();
  m.message.set();
  return m;
}

// The rules parameter is unnamed because both sets of rules take the first character of a
// character reply.
Result<std::string, SlotError> ReadDescription(DeviceLink& link, const SlotAddress& at, ReplyRules) {
  if (!link.connected()) return Fail(NotConnected());
  if (auto e = BankSelectFailed(link, at)) return Fail(*e);
  std::string description;
  for (int k = 0; k < kDescriptionLength; ++k) {
    const int address = at.description(k);
    const Exchange x = link.Run(CommandLine::CharRead(address));
    if (auto e = NoReply(x, address, k)) return Fail(*e);
    description += x.reply.front();
  }
  return description;
}

Result<std::uint8_t, SlotError> ReadByte(DeviceLink& link, int address, int cells_done) {
  auto value = ReadValue(link, address, ReplyRules::kStrict, cells_done);
  if (!value) return Fail(value.error());
  return static_cast<std::uint8_t>(*value);
}

Result<std::vector<std::int32_t>, SlotError> ReadMessage(DeviceLink& link, const SlotAddress& at, ReplyRules rules,
                                                         BankSelect bank) {
  if (!link.connected()) return Fail(NotConnected());
  if (bank == BankSelect::kSend)
    if (auto e = BankSelectFailed(link, at)) return Fail(*e);
  std::vector<std::int32_t> values;
  for (int j = 0; j < kMessageLength; ++j) {
    const int address = at.message(j);
    auto value = ReadValue(link, address, rules, static_cast<int>(values.size()));
    if (!value) return Fail(value.error());
    values.push_back(*value);
    if (EndsRead(j, *value)) break;
  }
  return values;
}

Result<int, SlotError> WriteFields(DeviceLink& link, const SlotAddress& at, const SlotImage& fields,
                                   const CellMask& mask, ControlBytes control) {
  if (!link.connected()) return Fail(NotConnected());
  CellMask send = mask;
  // Drops the bits of bytes the message does not have: with CellMask::All() and a 3-byte message,
  // 16 + 3 cells remain. This has to precede the none() test, so that a mask selecting only such
  // bytes sends nothing, not even the bank-select.
  for (std::size_t j = fields.message.size(); j < send.message.size(); ++j) send.message.reset(j);
  if (send.none()) return 0;
  if (auto e = BankSelectFailed(link, at)) return Fail(*e);
  int sent = 0;
  const auto failed = [&](const Exchange& x, int address) {
    return Fail(LinkFailure(SlotErrc::kSendFailed, x.sent, address, sent));
  };
  for (int k = 0; k < kDescriptionLength; ++k) {
    if (!send.description.test(static_cast<std::size_t>(k))) continue;
    const char c = static_cast<std::size_t>(k) < fields.description.size() ? fields.description[k] : ' ';
    const auto b = static_cast<unsigned char>(c);
    // b is unsigned because a Windows-1250 letter such as 0xE1 is negative where char is signed,
    // and would then count as below 32.
    const bool as_byte = control == ControlBytes::kAsByteWrites && (b < 32 || b == 127);
    const Exchange x = link.Run(as_byte ? CommandLine::ByteWrite(at.description(k), b)
                                        : CommandLine::CharWrite(at.description(k), c));
    if (!x.sent.ok()) return failed(x, at.description(k));
    // Counted only after a good send; the failed lambda holds sent by reference, so the error
    // reports the cells before the one that failed.
    ++sent;
  }
  for (std::size_t j = 0; j < fields.message.size(); ++j) {
    // bitset::test throws std::out_of_range from index 16 on, so the message must have at most 16
    // bytes; WriteSlotImage trims it before calling.
    if (!send.message.test(j)) continue;
    const int address = at.message(static_cast<int>(j));
    const Exchange x = link.Run(CommandLine::ByteWrite(address, fields.message[j]));
    if (!x.sent.ok()) return failed(x, address);
    ++sent;
  }
  return sent;
}

}  // namespace pelikor
