#pragma once
// The device's command protocol: line settings, the seven commands with their
// literals, replies and pacing waits, and the one way to run a command.

#include <array>
#include <chrono>
#include <string>
#include <string_view>

#include "device/serial_error.h"

namespace pelikor {

class TBlockSerial;

using std::chrono::milliseconds;

// Line settings: 38400 baud, 8 data bits, no parity, one stop bit, no flow control.
inline constexpr int kBaudRate = 38400;
inline constexpr int kDataBits = 8;
inline constexpr char kParity = 'N';
inline constexpr int kStopBitsCode = 0;
inline constexpr bool kSoftwareFlow = false;
inline constexpr bool kHardwareFlow = false;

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

// Command lines, ended by one carriage return. Numbers are decimal without
// sign or filling; the caller keeps them in range (bank 0-7, address 0-255).
[[nodiscard]] std::string ProbeLine();
[[nodiscard]] std::string BankSelectLine(int bank);
[[nodiscard]] std::string CharReadLine(int address);
[[nodiscard]] std::string ByteReadLine(int address);
[[nodiscard]] std::string CharWriteLine(int address, char character);
[[nodiscard]] std::string ByteWriteLine(int address, int value);
[[nodiscard]] std::string EndLine();

struct Exchange {
  SerialError sent;   // the send's result
  std::string reply;  // the reply line; empty for commands without one, or when none came
};

// Sends line, reads the reply line if command has one, then sleeps the
// command's pacing wait. A failed send skips the wait: nothing left to pace.
[[nodiscard]] Exchange Run(TBlockSerial& serial, Command command, std::string_view line);

// Blocks the calling thread for the given time.
void Sleep(milliseconds duration);

}  // namespace pelikor
