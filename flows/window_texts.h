#pragma once
// The texts only the one-slot window says, byte for byte as it has always
// said them. What it shares with the other programs (the port and device
// failures) comes from wording/messages.h.

#include <string_view>

namespace pelikor::window::text {

inline constexpr std::string_view kOk = "OK";
inline constexpr std::string_view kWriteFailed = "Zápis se nezdařil.";
inline constexpr std::string_view kDescriptionTooLong = "Popis je delší než 16 znaků.";
inline constexpr std::string_view kDescriptionBadChar =
    "Popis obsahuje znak, který zařízení neumí uložit.";
inline constexpr std::string_view kDataBadChar = "Data smí obsahovat jen šestnáctkové číslice.";
inline constexpr std::string_view kDataTooLong = "Data jsou delší než 32 číslic.";
inline constexpr std::string_view kBadPosition = "Pozice musí být číslo od 0 do 63.";

// pelikor --help.
inline constexpr std::string_view kUsage =
    "Použití: pelikor [PORT]\n"
    "  PORT       sériový port zařízení, který okno nabídne (COM1 … COMn nebo cesta, např. /dev/ttyUSB0)\n"
    "  -h, --help vypíše tuto nápovědu a skončí\n"
    "  --version  vypíše verzi a skončí\n";

}  // namespace pelikor::window::text
