#pragma once
// The device's command protocol: line settings, the seven commands with their
// literals, replies and pacing waits, and the command lines built from them.

#include <array>
#include <chrono>
#include <string>
#include <string_view>

#include "device/serial_platform.h"

namespace pelikor {

using std::chrono::milliseconds;

// 38400 baud, 8 data bits, no parity, one stop bit, no flow control.
inline constexpr platform::LineSettings kDeviceLineSettings{38400, 8, 'N', 0, false, false};

// The longest gap allowed between the bytes of one reply line.
inline constexpr milliseconds kReplyTimeout{100};

inline constexpr char kCommandEnd = '\r';

enum class Command { kProbe, kBankSelect, kCharRead, kByteRead, kCharWrite, kByteWrite, kEnd };

struct CommandInfo {
  Command command;
  std::string_view literal;  // sent first; a leading space is part of the line
  int arguments;             // 0, 1 (a number) or 2 (address, then a space and a value)
  bool reads_reply;          // one reply line is read right after sending
  milliseconds wait_after;   // pacing wait after the command (and its reply)
};

inline constexpr std::array<CommandInfo, 7> kCommandTable{{
    {Command::kProbe, "", 0, true, milliseconds{0}},
    {Command::kBankSelect, " I", 1, false, milliseconds{20}},
    {Command::kCharRead, " A", 1, true, milliseconds{10}},
    {Command::kByteRead, " R", 1, true, milliseconds{0}},
    {Command::kCharWrite, " P", 2, false, milliseconds{100}},
    {Command::kByteWrite, " W", 2, false, milliseconds{100}},
    {Command::kEnd, "E", 0, true, milliseconds{0}},
}};

[[nodiscard]] constexpr const CommandInfo& Lookup(Command c) { return kCommandTable[static_cast<std::size_t>(c)]; }

// One command line: which command, and its bytes ended by one carriage
// return. Built only by the functions below, so a line always goes with its
// own command's reply and wait.
class CommandLine {
 public:
  [[nodiscard]] Command command() const { return command_; }
  [[nodiscard]] const std::string& bytes() const { return bytes_; }
  [[nodiscard]] const CommandInfo& info() const { return Lookup(command_); }

  // Numbers are decimal without sign or filling; the caller keeps them in
  // range (bank 0-7, address 0-255, value 0-255).
  [[nodiscard]] static CommandLine Probe();
  [[nodiscard]] static CommandLine BankSelect(int bank);
  [[nodiscard]] static CommandLine CharRead(int address);
  [[nodiscard]] static CommandLine ByteRead(int address);
  [[nodiscard]] static CommandLine CharWrite(int address, char character);
  [[nodiscard]] static CommandLine ByteWrite(int address, int value);
  [[nodiscard]] static CommandLine End();

 private:
  CommandLine(Command c, std::string_view first = {}, std::string_view second = {});
  Command command_;
  std::string bytes_;
};

// The byte-read reply carries the value at its 4th to 6th characters
// ("B= 240"); whatever stands before and after them is not the protocol's.
// The value text is shorter where the reply ends sooner.
[[nodiscard]] std::string_view ByteReplyValueText(std::string_view reply);
inline constexpr std::size_t kByteValueAt = 3;
inline constexpr std::size_t kByteValueLength = 3;

}  // namespace pelikor
