#pragma once
// Every Czech text the slot library shows, apart from the captions of its
// form (library_window.ui). Shared device texts come from core/messages.h.

#include <string_view>

namespace pelikor::knihovna::text {

// Table headers and the slot states.
inline constexpr std::string_view kColumnPosition = "Pozice";
inline constexpr std::string_view kColumnDescription = "Popis";
inline constexpr std::string_view kColumnData = "Data";
inline constexpr std::string_view kColumnState = "Stav";
inline constexpr std::string_view kStateNotRead = "nenačteno";
inline constexpr std::string_view kStateRead = "načteno";
inline constexpr std::string_view kStateChanged = "změněno";
inline constexpr std::string_view kStateWriting = "zapisuje se";
inline constexpr std::string_view kStateWritten = "zapsáno";
inline constexpr std::string_view kStateFailed = "chyba";

// Refused entries.
inline constexpr std::string_view kDescriptionNotCp1250 = "Popis obsahuje znak, který kódování Windows-1250 nemá.";
inline constexpr std::string_view kDescriptionControl = "Popis nesmí obsahovat řídicí znaky.";
inline constexpr std::string_view kDataOddDigits = "Data musí tvořit celé dvojice šestnáctkových číslic.";

// Connection.
inline constexpr std::string_view kDisconnected = "Odpojeno";
inline constexpr std::string_view kConnecting = "Připojuji…";
inline constexpr std::string_view kConnected = "Připojeno";
inline constexpr std::string_view kReading = "Čtu sloty…";
inline constexpr std::string_view kWriting = "Zapisuji změny…";
inline constexpr std::string_view kStopping = "Zastavuji po dokončení slotu…";
// Follows the reason a transfer lost the device (the shared "Zařízení neodpovídá." or "Port přestal fungovat…").
inline constexpr std::string_view kLostAfter =
    "Hotové sloty si ponechaly svůj stav; až bude zařízení znovu připojeno a v pořádku, připojte se znovu (Ctrl+P).";
inline constexpr std::string_view kReconnecting = "Připojuji se znovu…";
inline constexpr std::string_view kReconnected = "Spojení je znovu navázáno.";
inline constexpr std::string_view kStoppedAfter = "Přenos zastaven po %1 z %2 slotů.";
inline constexpr std::string_view kReadDone = "Načteno slotů: %1.";
inline constexpr std::string_view kWriteDone = "Zapsáno slotů: %1, odesláno buněk: %2.";
inline constexpr std::string_view kReadDoneWithErrors = "Načteno slotů: %1, chyb: %2. Najeďte myší na „chyba“ pro důvod.";
inline constexpr std::string_view kWriteDoneWithErrors = "Zapsáno slotů: %1, chyb: %2. Najeďte myší na „chyba“ pro důvod.";
inline constexpr std::string_view kNothingToWrite = "Žádné změny k zápisu.";
inline constexpr std::string_view kNothingSelected = "Není vybrán žádný slot.";

// A slot that a transfer left unfinished.
inline constexpr std::string_view kSlotUnfinished = "Přenos skončil dřív, než byl slot ověřen.";

// Progress.
inline constexpr std::string_view kProgressLeft = "slot %1 z %2 – zbývá %3";
inline constexpr std::string_view kProgressEnded = "hotovo %1 z %2";
inline constexpr std::string_view kSeconds = "%1 s";
inline constexpr std::string_view kMinutes = "%1 min %2 s";

// Editing.
inline constexpr std::string_view kUndoPrefix = "Zpět:";
inline constexpr std::string_view kRedoPrefix = "Znovu:";
inline constexpr std::string_view kEditDescription = "úprava popisu slotu %1";
inline constexpr std::string_view kEditData = "úprava dat slotu %1";
inline constexpr std::string_view kPaste = "vložení slotů";
inline constexpr std::string_view kClear = "vymazání slotů";
inline constexpr std::string_view kMove = "přesun slotů";
inline constexpr std::string_view kOpenFile = "otevření souboru %1";
inline constexpr std::string_view kUnknownSlots = "Nenačtené sloty nelze kopírovat ani přesouvat; nejdříve je načtěte (F5).";
inline constexpr std::string_view kCopied = "Zkopírováno slotů: %1.";
inline constexpr std::string_view kPasteEmpty = "Ve schránce nejsou žádné sloty.";
inline constexpr std::string_view kPasteCut = "Vloženo slotů: %1; zbylé by přesáhly pozici 63.";
inline constexpr std::string_view kPasted = "Vloženo slotů: %1.";
inline constexpr std::string_view kCleared = "Vymazáno slotů: %1 (prázdný popis, zpráva F0 F7).";

// Files.
inline constexpr std::string_view kOpenTitle = "Otevřít zálohu";
inline constexpr std::string_view kSaveTitle = "Uložit tabulku";
inline constexpr std::string_view kCompareTitle = "Porovnat tabulku se souborem";
inline constexpr std::string_view kFilterBoth = "Zálohy (*.json *.syx)";
inline constexpr std::string_view kFilterJson = "Záloha JSON (*.json)";
inline constexpr std::string_view kFilterSyx = "SysEx (*.syx)";
inline constexpr std::string_view kOpened = "Otevřeno ze souboru %1: slotů %2, změněných %3.";
inline constexpr std::string_view kSyxOverflow = "Zpráv je v souboru %1; do tabulky se vešlo prvních 64.";
inline constexpr std::string_view kSaved = "Uloženo do souboru %1: slotů %2.";
inline constexpr std::string_view kSavedWithoutUnknown = "Nenačtené sloty (%1) v souboru nejsou.";
inline constexpr std::string_view kSavedWithoutIncomplete = "Bez úplné zprávy F0 … F7, a proto ne v .syx: sloty %1.";
inline constexpr std::string_view kNothingToSave =
    "Tabulka nezná obsah žádného slotu; nejdříve sloty načtěte (F5) nebo otevřete soubor.";
inline constexpr std::string_view kCompareSame = "Tabulka se souborem %1 shoduje.";
inline constexpr std::string_view kCompareDiffers = "Od souboru %1 se liší buněk: %2 (slotů: %3); jsou zvýrazněné modře.";

// MIDI (the failures of the MIDI system itself come from midi/midi_messages.h).
inline constexpr std::string_view kMidiOutputs = "Výstup – kam odeslat";
inline constexpr std::string_view kMidiInputs = "Vstup – odkud zachytit";
inline constexpr std::string_view kMidiNoPorts = "žádný port";
inline constexpr std::string_view kMidiPortGone = "%1 (nyní není k dispozici)";
inline constexpr std::string_view kMidiChoice = "MIDI výstup: %1 · vstup: %2";
inline constexpr std::string_view kMidiNotChosen = "nevybrán";
inline constexpr std::string_view kMidiNoOutput = "Není vybrán MIDI výstup; vyberte ho v nabídce MIDI.";
inline constexpr std::string_view kMidiNoInput = "Není vybrán MIDI vstup; vyberte ho v nabídce MIDI.";
inline constexpr std::string_view kMidiUnknownMessage = "Zpráva slotu %1 není známa; nejdříve slot načtěte (Shift+F5).";
inline constexpr std::string_view kMidiNotSysex =
    "Zpráva slotu %1 (%2) není úplná zpráva SysEx F0 … F7; na MIDI se nic neposlalo.";
inline constexpr std::string_view kMidiSending = "Odesílám zprávu slotu %1 na MIDI port „%2“…";
inline constexpr std::string_view kMidiSent = "Zpráva slotu %1 odeslána na MIDI port „%2“ (bajtů: %3).";
inline constexpr std::string_view kMidiWaiting =
    "Čekám na zprávu SysEx z MIDI portu „%1“ pro slot %2… Klávesa Esc čekání přeruší.";
inline constexpr std::string_view kMidiCaptured =
    "Do slotu %1 zachycena zpráva z MIDI (bajtů: %2); do zařízení ji zapíše Zapsat změny (Ctrl+Return).";
inline constexpr std::string_view kMidiCaptureEdit = "zachycení zprávy do slotu %1";

// Closing.
inline constexpr std::string_view kCloseDuringTransfer = "Probíhá přenos. Zastavit ho po dokončení slotu a zavřít okno?";
inline constexpr std::string_view kCloseWithChanges = "Některé změny nejsou zapsané do zařízení. Zahodit je a zavřít okno?";

}  // namespace pelikor::knihovna::text
