/*
 * Turns one serial connection into whole-slot reads and writes for the companion, with failures
 * told in Czech. Connect probes the port and keeps the greeting; Read and Write then share that
 * link and turn slot numbers into addresses and hex text into bytes. On a link that is not
 * connected they can only report that. Errors of the slot layer become text in Why, and each
 * message is filled in by Format.
 */
#include "cli/device_session.h"

#include "cli/cli_messages.h"
#include "cli/format.h"
#include "cli/slot_list.h"
#include "core/hex_text.h"
#include "core/messages.h"
#include "slots/slot_address.h"
#include "slots/slot_transfer.h"

namespace pelikor::cli {

namespace {

SlotAddress AddressOf(int position) { return {position / kSlotsPerBank, position % kSlotsPerBank}; }

// Link faults have fixed texts; for other codes the device's own reply is shown.
std::string Why(const SlotError& e) {
  switch (e.code) {
    case SlotErrc::kNotConnected: return std::string(pelikor::msg::kNotConnected);
    case SlotErrc::kNoAnswer: return std::string(pelikor::msg::kNoAnswer);
    case SlotErrc::kSendFailed: return std::string(pelikor::msg::kWriteFailed);
    default: return "odpověď " + e.reply;
  }
}

std::string Hex(const std::vector<std::uint8_t>& bytes) {
  std::string s;
  for (auto b : bytes) s += HexText(b);
  return s;
}

}  // namespace

DeviceSession::DeviceSession(std::string port, TBlockSerial::Trace* trace) : port_(std::move(port)) {
  // Set before Connect can run, so the probe is traced as well.
  link_.serial().SetTrace(trace);
}

DeviceSession::~DeviceSession() { Disconnect(); }

Outcome DeviceSession::Connect() {
  auto greeting = link_.Connect(port_);
  if (!greeting) {
    std::string why = Format(msg::kNoDevice, port_);
    // The cause goes on a second line, and only for these two codes; otherwise the first line
    // stands alone.
    if (greeting.error().code == ConnectErrc::kAccessDenied) (why += '\n') += pelikor::msg::kAccessDenied;
    if (greeting.error().code == ConnectErrc::kPortBusy) (why += '\n') += pelikor::msg::kPortBusy;
    return Outcome::Fail(why);
  }
  greeting_ = *greeting;
  return {};
}

void DeviceSession::Disconnect() { link_.Disconnect(); }

Outcome DeviceSession::Read(int position, SlotContent& out) {
  auto image = ReadSlotImage(link_, AddressOf(position));
  if (!image) return Outcome::Fail(Format(msg::kReadFailed, position, Why(image.error())));
  out = {position, image->description, Hex(image->message)};
  return {};
}

Outcome DeviceSession::Write(const SlotContent& content, bool verify, std::string& note) {
  const auto hex = NormalizeMessageHex(content.message_hex);
  SlotImage wanted{content.description, {}};
  // Two digits make one byte: "F07E" gives 0xF0, then 0x7E. The bound i + 1 keeps substr from
  // starting on half a pair.
  for (std::size_t i = 0; hex && i + 1 < hex->size(); i += 2)
    wanted.message.push_back(static_cast<std::uint8_t>(std::stoi(hex->substr(i, 2), nullptr, 16)));
  // The first option is false so that every cell is written, not only those that differ.
  auto done = WriteSlotImage(link_, AddressOf(content.position), wanted, {false, verify});
  if (!done) {
    const SlotError& e = done.error();
    // A negative got means the message read back was too short, so there is no byte to show.
    // Otherwise the address is reduced to its cell within the slot and then to the byte's index in
    // the message: cell kMessageOffset + 2 of any slot gives 2.
    if (e.code == SlotErrc::kVerifyFailed)
      return Outcome::Fail(Format(msg::kVerifyFailed, content.position,
                                  e.got < 0 ? Format(msg::kVerifyLength, "méně", wanted.message.size())
                                            : Format(msg::kVerifyByte, e.address % kSlotSize - kMessageOffset, HexText(e.got), HexText(e.want))));
    return Outcome::Fail(Format(msg::kWriteFailed, content.position, Why(e)));
  }
  // Still a success: an unverified_from of 5 puts 4 in the note, and a negative one leaves the
  // note untouched.
  if (done->unverified_from >= 0) note = Format(msg::kVerifyStoppedEarly, content.position, done->unverified_from - 1);
  return {};
}

}  // namespace pelikor::cli
