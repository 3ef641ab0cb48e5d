/*
 * Builds the bytes of each command line from its row in kCommandTable and the arguments, which the
 * named functions turn into text first. It also cuts the value out of a byte-read reply.
 */
#include "device/commands.h"

#include "core/hex_text.h"

namespace pelikor {

namespace {

// A negative n would wrap to a large number, -1 giving 4294967295.
std::string Number(int n) { return DecimalText(static_cast<unsigned>(n)); }

}  // namespace

CommandLine::CommandLine(Command c, std::string_view first, std::string_view second) : command_(c) {
  // Lookup indexes the table by the enum value, so both must keep the same order.
  const CommandInfo& s = Lookup(c);
  bytes_ = s.literal;
  bytes_ += first;
  // ByteWrite(5, 240) gives " W5 240" and the carriage return.
  if (s.arguments == 2) {
    bytes_ += ' ';
    bytes_ += second;
  }
  bytes_ += kCommandEnd;
}

CommandLine CommandLine::Probe() { return {Command::kProbe}; }
CommandLine CommandLine::BankSelect(int bank) { return {Command::kBankSelect, Number(bank)}; }
CommandLine CommandLine::CharRead(int address) { return {Command::kCharRead, Number(address)}; }
CommandLine CommandLine::ByteRead(int address) { return {Command::kByteRead, Number(address)}; }
CommandLine CommandLine::CharWrite(int address, char character) {
  return {Command::kCharWrite, Number(address), std::string_view(&character, 1)};
}
CommandLine CommandLine::ByteWrite(int address, int value) {
  return {Command::kByteWrite, Number(address), Number(value)};
}
CommandLine CommandLine::End() { return {Command::kEnd}; }

// The size check comes first because substr throws when it starts past the end. "B= 7" gives "7".
// The result points into reply's bytes and must not outlive them.
std::string_view ByteReplyValueText(std::string_view reply) {
  return reply.size() > kByteValueAt ? reply.substr(kByteValueAt, kByteValueLength) : std::string_view{};
}

}  // namespace pelikor
