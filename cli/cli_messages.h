#pragma once
// The companion's own Czech texts, in one place.

#include <string_view>

namespace pelikor::cli::msg {

inline constexpr std::string_view kNoDevice = "Zařízení na portu {} neodpovídá.";
inline constexpr std::string_view kReadFailed = "Čtení slotu {} se nezdařilo: {}";
inline constexpr std::string_view kWriteFailed = "Zápis slotu {} se nezdařil: {}";
inline constexpr std::string_view kVerifyFailed = "Ověření slotu {} selhalo: {}";
inline constexpr std::string_view kVerifyByte = "bajt {} zprávy je {}, zapsáno bylo {}";
inline constexpr std::string_view kVerifyLength = "zpráva má {} bajtů, zapsáno bylo {}";
inline constexpr std::string_view kVerifyChar = "znak {} popisu se liší";
inline constexpr std::string_view kVerifyStoppedEarly =
    "slot {}: zpráva končí bajtem F7 na místě {}; bajty za ním nelze přečíst a ověřit";
inline constexpr std::string_view kBadData =
    "Data musí být šestnáctkové bajty, nejvýše 16 (např. F0 7E 7F 09 01 F7): {}";
inline constexpr std::string_view kBadDescription = "Popis musí mít nejvýše 16 znaků ze sady Windows-1250, bez řídicích znaků.";
inline constexpr std::string_view kBadSlots = "Neplatný seznam slotů: {} (příklad: 0-7,12)";
inline constexpr std::string_view kBadFileName = "Soubor zálohy musí končit .json nebo .syx: {}";
inline constexpr std::string_view kCannotWrite = "Soubor {} nelze zapsat: {}";
inline constexpr std::string_view kCannotRead = "Soubor {} nelze přečíst: {}";
inline constexpr std::string_view kBadFile = "Soubor {} není platná záloha: {}";
inline constexpr std::string_view kBadEntry = "Soubor {}, položka {}: {}";
inline constexpr std::string_view kNotInSyx = "slot {}: zpráva {} není úplná zpráva F0 … F7, do .syx se nezapíše";
inline constexpr std::string_view kInterrupted = "Přerušeno po {} z {} slotů.";
inline constexpr std::string_view kBackupDone = "Záloha {} slotů uložena do {}.";
inline constexpr std::string_view kRestoreDone = "Obnoveno {} slotů.";
inline constexpr std::string_view kWritten = "Slot {} zapsán.";
inline constexpr std::string_view kVerified = "Slot {} ověřen.";
inline constexpr std::string_view kProgress = "slot {} ({}/{}), zbývá asi {} s";

}  // namespace pelikor::cli::msg
