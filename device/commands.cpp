#include "device/commands.h"

#include <thread>

#include "core/hex_text.h"
#include "device/tblock_serial.h"

namespace pelikor {

namespace {

std::string Line(Command c, std::string_view first = {}, std::string_view second = {}) {
  const CommandInfo& s = Lookup(c);
  std::string line(s.literal);
  line += first;
  if (s.arguments == 2) {
    line += ' ';
    line += second;
  }
  line += kCommandEnd;
  return line;
}

std::string Number(int n) { return DecimalText(static_cast<unsigned>(n)); }

}  // namespace

std::string ProbeLine() { return Line(Command::kProbe); }
std::string BankSelectLine(int bank) { return Line(Command::kBankSelect, Number(bank)); }
std::string CharReadLine(int address) { return Line(Command::kCharRead, Number(address)); }
std::string ByteReadLine(int address) { return Line(Command::kByteRead, Number(address)); }
std::string CharWriteLine(int address, char character) {
  return Line(Command::kCharWrite, Number(address), std::string_view(&character, 1));
}
std::string ByteWriteLine(int address, int value) { return Line(Command::kByteWrite, Number(address), Number(value)); }
std::string EndLine() { return Line(Command::kEnd); }

Exchange Run(TBlockSerial& serial, Command command, std::string_view line) {
  const CommandInfo& s = Lookup(command);
  Exchange x{serial.SendString(line), {}};
  if (s.reads_reply) x.reply = serial.RecvString(kReplyTimeout);
  if (x.sent.ok() && s.wait_after.count() > 0) Sleep(s.wait_after);
  return x;
}

void Sleep(milliseconds duration) { std::this_thread::sleep_for(duration); }

}  // namespace pelikor
