/*
 * Holds the texts as views of string literals, fixed at compile time, so using one copies nothing.
 * The limits 16, 32 and 0 to 63 are written out inside the sentences and do not follow a constant;
 * a changed limit must be changed here too.
 */
#pragma once
// Every Czech text the device logic shows the user, in one place.
// The window's own captions live in its .ui file.

#include <string_view>

namespace pelikor::msg {

inline constexpr std::string_view kWrongPortOrNoDevice = "Zadán špatný port nebo zařízení není připojeno.";
inline constexpr std::string_view kNotConnected = "Zařízení není připojeno!";
inline constexpr std::string_view kOk = "OK";
// OpenFailureText in device/connection.cpp puts this or kPortBusy on a second line below
// kWrongPortOrNoDevice, so both must read as sentences of their own.
inline constexpr std::string_view kAccessDenied =
    "Přístup k portu byl odepřen: přidejte uživatele do skupiny dialout.";
inline constexpr std::string_view kPortBusy = "Port právě používá jiný program.";
inline constexpr std::string_view kNoAnswer = "Zařízení neodpovídá.";
inline constexpr std::string_view kPortLost = "Port přestal fungovat: zařízení bylo odpojeno, nebo port zmizel.";
inline constexpr std::string_view kWriteFailed = "Zápis se nezdařil.";
inline constexpr std::string_view kDescriptionTooLong = "Popis je delší než 16 znaků.";
inline constexpr std::string_view kDescriptionBadChar =
    "Popis obsahuje znak, který zařízení neumí uložit.";
inline constexpr std::string_view kDataBadChar = "Data smí obsahovat jen šestnáctkové číslice.";
inline constexpr std::string_view kDataTooLong = "Data jsou delší než 32 číslic.";
inline constexpr std::string_view kBadPosition = "Pozice musí být číslo od 0 do 63.";

}  // namespace pelikor::msg
