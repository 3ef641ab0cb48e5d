#pragma once
// The Czech texts of the banks in the slot table and of the device's value
// beside the table's: bank headers, bank transfers, the device column and
// tooltips, and putting cells back as the device holds them. Filled in by
// UiText (knihovna/display_text.h).

#include <string_view>

namespace pelikor::knihovna::text {

// The bank headers of the table: bank, first and last position; then the
// changed slots, when there are any.
inline constexpr std::string_view kBankHeader = "Banka {} · sloty {}–{}";
inline constexpr std::string_view kBankHeaderChanged = "Banka {} · sloty {}–{} · změněno: {}";
inline constexpr std::string_view kBankHeaderTip =
    "Klepnutím vyberete sloty banky; dvojklik, mezerník nebo šipky vlevo a vpravo banku sbalí a rozbalí. "
    "Ctrl+F5 banku přečte, Ctrl+Shift+Return do ní zapíše změny.";
// The position column: the position, then bank/slot on the device.
inline constexpr std::string_view kPositionLabel = "{} · {}/{}";
inline constexpr std::string_view kPositionHeaderTip = "Pozice 0–63 a za ní banka/slot v zařízení";

// Bank transfers.
inline constexpr std::string_view kNoBank = "Není vybrán žádný řádek, a tak ani banka.";
inline constexpr std::string_view kBankNothingToWrite = "V bance {} nejsou žádné změny k zápisu.";

// The device's value beside the table's.
inline constexpr std::string_view kColumnDevice = "V zařízení";
inline constexpr std::string_view kColumnDeviceTip = "Co zařízení drží v buňkách, které se od něj v tabulce liší";
inline constexpr std::string_view kDeviceValue = "V zařízení: {}";
inline constexpr std::string_view kTableValue = "V tabulce: {}";
inline constexpr std::string_view kSetValue = "V sadě: {}";
// A value the device was never read for is the state's "nenačteno" (library_texts.h).
inline constexpr std::string_view kDeviceBoth = "{} · {}";
inline constexpr std::string_view kQuoted = "„{}“";

// Putting back what the device holds.
inline constexpr std::string_view kRevertCell = "vrácení {} slotu {} podle zařízení";
inline constexpr std::string_view kRevertDescription = "popisu";
inline constexpr std::string_view kRevertData = "dat";
inline constexpr std::string_view kRevertSlots = "vrácení slotů podle zařízení";
inline constexpr std::string_view kReverted = "Vráceno podle zařízení, slotů: {}.";
inline constexpr std::string_view kRevertNothing = "Vybrané buňky se od zařízení neliší.";
inline constexpr std::string_view kRevertUnknown =
    "Obsah těchto slotů v zařízení není znám: {}. Nejdříve je načtěte (Shift+F5).";
inline constexpr std::string_view kRevertRefused = "Obsah slotu {} v zařízení nelze vzít: {}";

}  // namespace pelikor::knihovna::text
