/*
 * Holds the wording as compile-time constants, inline so that all sources including the header
 * share one copy. ParseArguments hands the help texts to CLI11 unchanged and uses the usage errors
 * when parsing fails; the texts with {} are templates to be filled first. The number and order of
 * the {} are a contract with the code that fills them, so rewording a sentence must not reorder
 * its places. Limits, defaults and command lists are repeated here as prose and have to follow the
 * code that applies them.
 */
#pragma once
// The companion's own Czech texts: its help, its usage errors, its result
// lines. {} places are filled in order by Format (wording/format.h); what it
// says as the other programs do comes from wording/messages.h.

#include <string_view>

#include "wording/messages.h"

namespace pelikor::cli::msg {

// --help (its headings: wording/help_format.h)
inline constexpr std::string_view kAbout =
    "Doprovodný program k zařízení Pelikor: vypíše, zapíše, zálohuje a obnoví jeho sloty,\n"
    "pošle zprávu slotu na výstup MIDI a zachytí zprávu ze vstupu MIDI do slotu.";
// The codes repeat the values of enum Exit, 0 to 5, and must change with them. The preprocessor
// lines stand between adjacent string literals, which the language joins, so each platform gets
// one text that differs only in the line for code 4.
inline constexpr std::string_view kHelpFooter =
    "Pozice jsou desítková čísla 0–63, seznam slotů např. 0-7,12.\n"
    "Zápis, obnova a zachycení čtou slot nejdřív a posílají jen buňky, které se liší; pak slot přečtou zpět a porovnají.\n"
    "Před zápisem, obnovou, zachycením a vrácením se původní obsah měněných slotů uloží do souboru pro vrácení\n"
    "(zpet-….json ve složce $XDG_STATE_HOME/pelikor, jinak ~/.local/state/pelikor; na Windows %LOCALAPPDATA%\\pelikor;\n"
    "ponechá se posledních 50); příkaz undo jej zapíše zpět.\n"
    "Porty MIDI se zadávají jménem nebo číslem, jak je vypíše midi-ports.\n"
    "\n"
    "Návratové kódy:\n"
    "  0  hotovo\n"
    "  1  selhalo zařízení, port nebo MIDI\n"
    "  2  chybné zadání (argumenty, soubor zálohy)\n"
    "  3  soubor zálohy nelze zapsat (zjistí se před prvním příkazem, nebo selže zápis po čtení),\n"
    "     nebo nelze zapsat soubor pro vrácení (slot, který by se nedal vrátit, se nezapíše)\n"
#ifdef _WIN32
    // Windows has no signals; the console tells of these.
    "  4  práce byla přerušena (Ctrl+C, Ctrl+Break nebo zavření okna konzole)\n"
#else
    "  4  práce byla přerušena (Ctrl+C, SIGTERM, SIGHUP)\n"
#endif
    "  5  compare: sloty v zařízení se od souboru liší";
// Shared with pelikor-sim, so worded in wording/messages.h.
inline constexpr std::string_view kHelpFlag = wording::msg::kHelpFlag;
inline constexpr std::string_view kVersionFlag = wording::msg::kVersionFlag;
// CLI11 gathers options under one heading by comparing this text, which is why ParseArguments uses
// the one constant for every group of options. An empty text would hide them from the help.
inline constexpr std::string_view kOptionsGroup = wording::msg::kOptionsGroup;
inline constexpr std::string_view kCommandsGroup = "Příkazy";
// These type words only stand behind an option in the help; they check nothing.
inline constexpr std::string_view kTypePort = "PORT";
inline constexpr std::string_view kTypeList = "SEZNAM";
inline constexpr std::string_view kTypeText = "TEXT";
inline constexpr std::string_view kTypeHex = "HEX";
// The same word as kTypePort for another thing: here a name or number from midi-ports, there a
// serial port.
inline constexpr std::string_view kTypeMidiPort = "PORT";
inline constexpr std::string_view kTypeSeconds = "S";
inline constexpr std::string_view kTypeMidiSystem = "SYSTÉM";
// The port names a user of each system knows: Windows has only COMn.
#ifdef _WIN32
inline constexpr std::string_view kOptPort = "sériový port zařízení: COM3, … (mimo ports a midi-ports povinný)";
#else
inline constexpr std::string_view kOptPort = "sériový port zařízení: COM1, /dev/ttyUSB0, … (mimo ports a midi-ports povinný)";
#endif
inline constexpr std::string_view kOptTrace = "vypisuje každý příkaz a odpověď na standardní chybový výstup";
inline constexpr std::string_view kCmdProbe = "vypíše pozdrav zařízení";
inline constexpr std::string_view kCmdRead = "vypíše slot: pozici, popis a zprávu";
inline constexpr std::string_view kCmdWrite = "zapíše slot";
// The choice of extension decides what is kept: a .syx file carries no descriptions, so restoring
// from it cannot bring them back.
inline constexpr std::string_view kCmdBackup = "uloží sloty do SOUBORU (.json, nebo .syx jen se zprávami)";
// A .syx file has no positions, so order alone pairs messages with slots: with --slots 4,9 the
// first message goes to slot 4 and the second to slot 9.
inline constexpr std::string_view kCmdRestore =
    "zapíše sloty ze zálohy .json, nebo zprávy ze souboru .syx po řadě do vybraných slotů (popisy zůstanou)";
inline constexpr std::string_view kCmdUndo =
    "vrátí sloty, jak byly před posledním zápisem (nebo ze zadaného souboru pro vrácení)";
inline constexpr std::string_view kCmdCompare =
    "porovná sloty v zařízení se zálohou .json nebo se zprávami souboru .syx a vypíše, čím se liší";
// The default depends on the format: a .json backup names its slots, while three messages in a
// .syx file mean slots 0, 1 and 2. kOptRestoreSlots says the same and should stay in step.
inline constexpr std::string_view kOptCompareSlots =
    "které sloty, např. 0-7,12 (jinak všechny ze zálohy; pro .syx od slotu 0)";
inline constexpr std::string_view kArgUndoFile = "soubor pro vrácení (jinak nejnovější)";
// Shared by write, restore, undo, capture, collection put and apply-set, so the wording has to fit
// them all. undo offers it because it writes slots itself.
inline constexpr std::string_view kOptNoUndo = "neukládá původní obsah slotů do souboru pro vrácení";
inline constexpr std::string_view kCmdMidiPorts = "vypíše výstupy a vstupy MIDI a systém MIDI, který je nabízí";
inline constexpr std::string_view kCmdSend = "pošle zprávu slotu na výstup MIDI";
inline constexpr std::string_view kCmdCapture =
    "počká na zprávu SysEx ze vstupu MIDI a zapíše ji do zprávy slotu (popis zůstane)";
inline constexpr std::string_view kArgPosition = "pozice slotu 0–63";
// For send and capture, which take several slots in one run; read, write and collection put show
// kArgPosition.
inline constexpr std::string_view kArgPositions = "pozice slotu 0–63, nebo seznam pozic, např. 0-7 nebo 1,5,9";
inline constexpr std::string_view kTypeMilliseconds = "MS";
// The parser leaves the interval unset when the option is absent, so the default of 100 named here
// must match the one applied later.
inline constexpr std::string_view kOptInterval = "pauza mezi zprávami v milisekundách (výchozí 100)";
// The sample has to stay valid under kBadRequest: it begins with F0, ends with F7 and is six bytes
// long.
inline constexpr std::string_view kOptRequest =
    "nejdřív pošle tuto zprávu SysEx (např. \"F0 7E 7F 06 01 F7\") na výstup --to a zachytí odpověď";
inline constexpr std::string_view kOptTo = "výstup MIDI pro --request: jméno nebo číslo, jak je vypíše midi-ports";
inline constexpr std::string_view kArgBackupFile = "soubor zálohy (.json nebo .syx)";
inline constexpr std::string_view kOptDescription = "popis, nejvýše 16 znaků";
// The escaped quotes appear in the help on purpose: bytes separated by spaces must reach the
// program as one argument. An empty value is a request to keep the message, not an error, but
// --data itself must still be given.
inline constexpr std::string_view kOptData =
    "zpráva SysEx šestnáctkově, F0 … F7 nejvýše 16 bajtů, např. \"F0 7E 7F 09 01 F7\" (\"\": zpráva slotu zůstane)";
inline constexpr std::string_view kOptBackupSlots = "které sloty, např. 0-7,12 (jinak všech 64)";
inline constexpr std::string_view kOptRestoreSlots =
    "které sloty, např. 0-7,12 (jinak všechny ze zálohy; pro .syx od slotu 0)";
inline constexpr std::string_view kOptNoVerify = "slot po zápisu nečte zpět a neporovnává";
// Describes a switch whose callback in ParseArguments is empty.
inline constexpr std::string_view kOptVerify = "(výchozí, ponecháno pro starší skripty)";
// --full alone still costs a read of the slot, for the undo file; only together with --no-undo
// does that read fall away.
inline constexpr std::string_view kOptFull = "zapíše všechny buňky slotu jako okno, i ty, které se neliší "
    "(slot se přesto nejdřív přečte pro soubor pro vrácení, není-li --no-undo)";
inline constexpr std::string_view kOptMidiOutput = "výstup MIDI: jméno nebo číslo, jak je vypíše midi-ports";
inline constexpr std::string_view kOptMidiInput = "vstup MIDI: jméno nebo číslo, jak je vypíše midi-ports";
// A decimal comma is allowed, as Czech writes it: 2,5 is two and a half seconds. Without the
// option the wait has no time limit.
inline constexpr std::string_view kOptTimeout = "čeká nejvýše S sekund, např. 10 nebo 2,5 (jinak do Ctrl+C)";
inline constexpr std::string_view kOptMidiSystem = "systém MIDI: alsa nebo jack (jinak ALSA, a není-li, JACK)";

// Usage errors.
inline constexpr std::string_view kSeeHelp = "Nápověda: pelikor-cli --help";
// Must list the same twelve names that ParseArguments registers with command; nothing ties the two
// together at compile time.
inline constexpr std::string_view kNeedCommand =
    "Zadejte jeden příkaz: ports, probe, read, write, backup, restore, compare, undo, midi-ports, send, capture nebo "
    "collection.";
#ifdef _WIN32
inline constexpr std::string_view kNeedPort = "Chybí volba --port: sériový port zařízení (např. COM3).";
#else
inline constexpr std::string_view kNeedPort = "Chybí volba --port: sériový port zařízení (např. COM1 nebo /dev/ttyUSB0).";
#endif
// Said both when --midi is absent and when it is given empty.
inline constexpr std::string_view kNeedMidi = "Chybí volba --midi: port MIDI (jména a čísla vypíše pelikor-cli midi-ports).";
// The place takes the name as CLI11 knows it, so it can be a positional word or an option: "Chybí
// SOUBOR." or "Chybí --data."
inline constexpr std::string_view kNeedArgument = "Chybí {}.";
inline constexpr std::string_view kNeedValue = "Volba {} potřebuje hodnotu.";
inline constexpr std::string_view kUnexpected = "Nečekaný argument: {}";
inline constexpr std::string_view kBadArguments = "Neplatné argumenty.";
// For a single position; where a list is allowed, kBadPositions applies. Both end with the text as
// typed, so the user sees what was read.
inline constexpr std::string_view kBadPositionText = "Pozice musí být desítkové číslo od 0 do 63: {}";
inline constexpr std::string_view kBadPositions =
    "Pozice musí být číslo od 0 do 63 nebo seznam pozic jako 0-7 nebo 1,5,9: {}";
// Both ends are allowed: 0 sends without a pause, 60000 waits a minute between messages.
inline constexpr std::string_view kBadInterval = "Pauza --interval musí být celé číslo milisekund od 0 do 60000: {}";
// The limit comes first and the typed text second. The limit is a place and not a fixed 16 as in
// kBadData, so the two need not be equal.
inline constexpr std::string_view kBadRequest =
    "Žádost --request musí být úplná zpráva SysEx F0 … F7 šestnáctkově, nejvýše {} bajtů: {}";
inline constexpr std::string_view kRequestNeedsTo = "Volby --request a --to patří k sobě: zadejte obě.";
inline constexpr std::string_view kBadSlots = "Neplatný seznam slotů: {} (příklad: 0-7,12)";
// The 16 bytes include F0 and F7, which leaves at most 14 between them, each with its top bit
// clear (00 to 7F).
inline constexpr std::string_view kBadData =
    "Data musí být jedna celá zpráva SysEx šestnáctkově: F0, bajty 00 až 7F, F7, nejvýše 16 bajtů "
    "(např. F0 7E 7F 09 01 F7); prázdné --data \"\" ponechá zprávu slotu, jak je.";
// 86400 seconds is one day; 0 is refused, so it cannot stand for waiting without a limit.
inline constexpr std::string_view kBadTimeout =
    "Volba --timeout potřebuje počet sekund větší než 0 a nejvýše 86400 (např. 10 nebo 2,5): {}";
inline constexpr std::string_view kBadMidiSystem = "Systém MIDI musí být alsa nebo jack: {}";
inline constexpr std::string_view kNothingSelected = "V souboru {} není žádný z vybraných slotů.";
// For a selection the file covers only in part. It is refused whole: with slots 0 to 3 in the file
// and 2 to 5 selected, 4 and 5 are named and 2 and 3 are not written either.
inline constexpr std::string_view kSelectedNotInFile =
    "V souboru {} chybí vybrané sloty: {}; nic se nezapsalo. Vyberte jen sloty, které soubor má (--slots), nebo "
    "jiný soubor.";
// The same case as kSelectedNotInFile, for compare: only the consequence differs, as nothing would
// have been written anyway.
inline constexpr std::string_view kSelectedNotInFileToCompare =
    "V souboru {} chybí vybrané sloty: {}; nic se neporovnávalo. Vyberte jen sloty, které soubor má (--slots), nebo "
    "jiný soubor.";
inline constexpr std::string_view kNoMessages = "Soubor {} neobsahuje žádnou zprávu.";
// Messages first, then slots: ten messages for eight slots read "(10)" and "(8)".
inline constexpr std::string_view kTooManyMessages = "Soubor {} obsahuje více zpráv ({}) než vybraných slotů ({}).";
// The opposite of kTooManyMessages, with the slots left over as a fourth place: three messages for
// slots 0 to 4 give 3, 5 and then slots 3 and 4.
inline constexpr std::string_view kSlotsWithoutMessage =
    "Soubor {} obsahuje méně zpráv ({}) než vybraných slotů ({}); na sloty {} by žádná nezbyla, a tak se nic "
    "nezapsalo. Vyberte tolik slotů, kolik je v souboru zpráv (--slots).";
inline constexpr std::string_view kSlotsWithoutMessageToCompare =
    "Soubor {} obsahuje méně zpráv ({}) než vybraných slotů ({}); sloty {} by neměly s čím se porovnat, a tak se "
    "nic neporovnávalo. Vyberte tolik slotů, kolik je v souboru zpráv (--slots).";

// The device and MIDI.
inline constexpr std::string_view kEndUnanswered = "Zařízení neodpovědělo na ukončení spojení (příkaz E).";
// Reading a message back ends at F7, so bytes behind it are reported as unchecked, not as wrong.
inline constexpr std::string_view kVerifyStoppedEarly =
    "Slot {}: zpráva končí bajtem F7 na místě {}; bajty za ním nelze přečíst a ověřit.";
inline constexpr std::string_view kWaitingForSysex = "Čekám na zprávu SysEx ze vstupu MIDI „{}“ (Ctrl+C čekání ukončí)…";
// The slot's position and its rank are separate numbers: in a run over slots 8 to 11, slot 9 is
// shown as "slot 9 (2/4)".
inline constexpr std::string_view kProgress = "slot {} ({}/{}), zbývá asi {} s";

// Results.
inline constexpr std::string_view kMidiSystem = "Systém MIDI: {}";
inline constexpr std::string_view kMidiOutputs = "Výstupy MIDI (send --midi):";
inline constexpr std::string_view kMidiInputs = "Vstupy MIDI (capture --midi):";
inline constexpr std::string_view kMidiPortLine = "  {}  {}";
// Indented like kMidiPortLine, so it takes the place of the entries under a heading with none.
inline constexpr std::string_view kMidiNoPorts = "  (žádné)";
inline constexpr std::string_view kSent = "Zpráva slotu {} ({}) odeslána na výstup MIDI „{}“.";
inline constexpr std::string_view kCaptured = "Zachycena zpráva {} ({}).";
// Rank, total and slot come first, then the message: capturing into slots 8 to 11, the second one
// reads "2 z 4 pro slot 9".
inline constexpr std::string_view kCapturedOf = "Zachycena zpráva {} z {} pro slot {}: {} ({}).";
// Stopping early does not discard what has arrived: the messages captured so far still go to their
// slots, and kSlotsUntouched can name the rest.
inline constexpr std::string_view kCaptureManyStopped =
    "Zachytávání skončilo po zprávách: {} z {}; zachycené se zapíší do svých slotů.";
inline constexpr std::string_view kRequestSent = "Žádost {} odeslána na výstup MIDI „{}“.";
inline constexpr std::string_view kSlotsUntouched = "Sloty {} zůstaly beze změny.";
inline constexpr std::string_view kSendStopped = "Odesílání skončilo po zprávách: {} z {}.";
// Differs from kSendStopped in the phase: here the slots were still being read and no message had
// gone out, there the first number counts messages already sent.
inline constexpr std::string_view kSendReadStopped =
    "Přerušeno při čtení slotů: přečteno {} z {}; na výstup MIDI se nic neposlalo.";
// Prints the bytes because the message exists nowhere else at that point; without them the user
// would have to play it again.
inline constexpr std::string_view kCapturedNotWritten =
    "Zachycená zpráva se do slotu {} nezapsala; aby ji nebylo třeba hrát znovu, zde jsou její bajty: {}";
inline constexpr std::string_view kWritten = "Slot {} zapsán a ověřen.";
// Kept apart from kWritten so that a write with --no-verify does not claim a check that was not
// made.
inline constexpr std::string_view kWrittenUnverified = "Slot {} zapsán (bez ověření).";
inline constexpr std::string_view kUnchanged = "Slot {} už obsahuje totéž; nic se nezapisovalo.";
// The count stands after a colon without a noun, since the Czech noun changes with the number: 1
// slot, 2 sloty, 5 slotů.
inline constexpr std::string_view kBackupDone = "Záloha uložena do {}: {}.";
inline constexpr std::string_view kNotInSyx = "Slot {}: zpráva {} není úplná zpráva F0 … F7, do .syx se nezapíše.";
inline constexpr std::string_view kBackupNotSaved = "Záloha se do {} neuložila.";
inline constexpr std::string_view kBackupStopped = "Přerušeno: přečteno {} z {}.";
// Belongs with kEndUnanswered: a device that is silent at the closing command does not spoil data
// that was already read completely.
inline constexpr std::string_view kBackupKeptDespiteEnd = "Přečtená data jsou úplná a záloha je uložena.";
// The total comes first and its parts follow: "64 (zapsáno 3, beze změny 61)".
inline constexpr std::string_view kRestoreDone = "Obnoveno: {} (zapsáno {}, beze změny {}).";
inline constexpr std::string_view kRestoreDoneUnverified =
    "Obnoveno bez ověření: {} (zapsáno {}, beze změny {}); zapsané sloty se zpět nečetly, zda je zařízení uložilo, "
    "nebylo zkontrolováno.";
inline constexpr std::string_view kUndoDone = "Vráceno ze souboru {}: {} (zapsáno {}, beze změny {}).";
// After wording::msg::kNoUndoFolder: the way on without an undo file.
inline constexpr std::string_view kWriteWithoutUndo = " Bez vrácení lze zapisovat s --no-undo.";
// Folder, port, then the number of files that belong to other ports; the count tells the user that
// naming one by hand is possible.
inline constexpr std::string_view kNoUndoFileForPort =
    "Ve složce {} není žádný soubor pro vrácení zápisu přes port {}; souborů jiných portů je tam {}. Některý "
    "z nich vrátíte, zadáte-li ho jménem (undo SOUBOR).";
inline constexpr std::string_view kUndoChosenByName =
    "Soubor pro vrácení {} je ze starší verze, která do něj nezapisovala port a čas zápisu; jako nejnovější pro "
    "port {} byl vybrán podle jména (podle místního času v něm).";
// The file name fills the first and the last place. Places are filled strictly in order and cannot
// refer back, so it has to be passed twice: five arguments for four values.
inline constexpr std::string_view kUndoOtherDevice =
    "Soubor pro vrácení {} patří zařízení „{}“, na portu {} teď odpovídá „{}“; nic se nezapsalo. Patří-li přesto "
    "k tomuto zařízení, zadejte ho jménem: undo {}";
inline constexpr std::string_view kRestoreProgress = "Dokončeno: {} z {}.";
// compare: a line for each field that differs, then the count.
inline constexpr std::string_view kDescriptionDiffers = "Slot {}, popis: v zařízení „{}“, v souboru „{}“";
// Device before file, as in kDescriptionDiffers; swapping the arguments would still read well but
// state the reverse.
inline constexpr std::string_view kMessageDiffers = "Slot {}, zpráva: v zařízení {}, v souboru {}";
inline constexpr std::string_view kCompareSame = "Zařízení drží, co soubor {}: {} beze rozdílu.";
// The wording that belongs to exit code 5, which marks a difference and not a failure.
inline constexpr std::string_view kCompareDiffers = "Od souboru {} se liší {} z {}.";
// ports
inline constexpr std::string_view kCmdPorts =
    "vypíše sériové porty: cestu, adaptér (výrobce, výrobek, sériové číslo), ovladač a stálé jméno";
inline constexpr std::string_view kOptPortsJson = "vypíše seznam jako JSON";
// Agrees with how the parser reads the option: --probe alone means every listed port but the
// console, while names after it limit the probe to those ports, the console included if named.
inline constexpr std::string_view kOptPortsProbe =
    "pošle na každý port, který nedrží jiný program, zkušební řádek a vypíše pozdrav zařízení "
    "(jen na vyžádání: na portech mohou být jiná zařízení); systémovou konzoli vynechá, "
    "pokud ji nejmenujete: --probe PORT… zkusí jen uvedené porty";
// The brackets show that the value may be missing, as the parser expects 0 or more.
inline constexpr std::string_view kTypePorts = "[PORT]";
inline constexpr std::string_view kPortsColPort = "PORT";
inline constexpr std::string_view kPortsColDevice = "ZAŘÍZENÍ";
inline constexpr std::string_view kPortsColDescription = "ADAPTÉR";
inline constexpr std::string_view kPortsColDriver = "OVLADAČ";
inline constexpr std::string_view kPortsColStable = "STÁLÉ JMÉNO";
inline constexpr std::string_view kPortsNone = "–";
inline constexpr std::string_view kPortsNoneFound = "Nenalezen žádný sériový port.";
inline constexpr std::string_view kPortsGreeting = "pozdrav: {}";
// This and kPortsConsole mark ports that were left untried, so neither says anything about a
// device being there; kPortsNoAnswer does follow an attempt.
inline constexpr std::string_view kPortsBusy = "drží jiný program (nezkoušeno)";
inline constexpr std::string_view kPortsNoAnswer = "neodpovídá";
inline constexpr std::string_view kPortsAccessDenied = "bez oprávnění";
inline constexpr std::string_view kPortsCannotOpen = "nelze otevřít";
inline constexpr std::string_view kPortsNotDevice = "odpovídá, ale ne jako zařízení: {}";
inline constexpr std::string_view kPortsConsole = "systémová konzole (nezkoušeno)";

// Promises that a stop takes effect between slots. It holds only as long as a slot that was begun
// is finished before the run ends.
inline constexpr std::string_view kRestoreStopped = "Přerušeno: dokončeno {} z {}; žádný slot nezůstal zapsán zčásti.";

// The collection (collection ...).
inline constexpr std::string_view kCmdCollection =
    "sbírka zpráv SysEx a sad slotů: import, hledání, zápis do slotů (collection --help)";
// The parser leaves the path empty when the option is absent, so the default described here is
// worked out elsewhere and has to match.
inline constexpr std::string_view kOptCollectionFile =
    "soubor sbírky (jinak $XDG_DATA_HOME/pelikor/sbirka.sqlite, tj. ~/.local/share/pelikor/sbirka.sqlite)";
inline constexpr std::string_view kTypeFile = "SOUBOR";
inline constexpr std::string_view kCmdCollImport = "přidá do sbírky zprávy ze souborů .syx, .json a .mid a ze složek";
inline constexpr std::string_view kArgImportPaths = "soubory a složky (složky se čtou i s podsložkami)";
inline constexpr std::string_view kCmdCollFind = "vypíše zprávy, v jejichž názvu, štítku, poznámce nebo bajtech je TEXT";
// One argument serves both searches, words and hex bytes; leaving it out is not an error but lists
// everything.
inline constexpr std::string_view kArgFindText = "slova nebo bajty šestnáctkově (bez textu: všechny zprávy)";
inline constexpr std::string_view kOptTag = "jen zprávy s tímto štítkem";
inline constexpr std::string_view kCmdCollShow = "vypíše všechno o jedné zprávě";
inline constexpr std::string_view kArgMessageId = "číslo zprávy ve sbírce, jak je vypíše find";
inline constexpr std::string_view kCmdCollPut = "zapíše zprávu sbírky i s názvem do slotu (jen buňky, které se liší, a ověří)";
inline constexpr std::string_view kCmdCollAdd = "přidá do sbírky zprávy slotů zařízení";
// Names no default, unlike the other --slots texts, because collection add requires the option.
inline constexpr std::string_view kOptCollAddSlots = "které sloty, např. 0-7,12";
inline constexpr std::string_view kCmdCollSets = "vypíše uložené sady";
inline constexpr std::string_view kCmdCollSaveSet = "přečte všech 64 slotů a uloží je do sbírky jako sadu";
inline constexpr std::string_view kCmdCollApplySet =
    "zapíše sadu do zařízení (jen buňky, které se liší, a ověří)";
inline constexpr std::string_view kArgSetName = "název sady";
inline constexpr std::string_view kCmdCollExport = "uloží zprávy sbírky nebo sadu do souboru .syx nebo .json";
inline constexpr std::string_view kArgExportFile = "cílový soubor .syx nebo .json";
// --tag and --set exclude each other in the parser, so an export is narrowed by one of them or by
// neither.
inline constexpr std::string_view kOptExportTag = "jen zprávy s tímto štítkem";
inline constexpr std::string_view kOptExportSet = "sadu tohoto názvu (do .json i s pozicemi a popisy)";
// Must name the same nine commands that ParseArguments registers with sub. It replaces
// kNeedCommand when "collection" was typed but nothing after it.
inline constexpr std::string_view kNeedCollectionCommand =
    "Zadejte příkaz sbírky: import, find, show, put, add, sets, save-set, apply-set nebo export.";
inline constexpr std::string_view kBadMessageId = "Číslo zprávy musí být kladné desítkové číslo: {}";
inline constexpr std::string_view kNoSuchMessage = "Zpráva {} ve sbírce {} není.";
// Number, collection file, slot, then the reason, which is put before the final full stop and so
// should bring none of its own.
inline constexpr std::string_view kStoredMessageRefused = "Zpráva {} ve sbírce {} se do slotu {} nezapíše: {}.";
inline constexpr std::string_view kSetSlotRefused = "Sada „{}“ ve sbírce {}, slot {}: {}.";
// Closes the kSetSlotRefused lines: one slot that cannot be written holds back the whole set, so
// the device never ends up with part of it.
inline constexpr std::string_view kSetNotApplied = "Ze sady „{}“ se nic nezapsalo.";
inline constexpr std::string_view kNoSuchSet = "Sada „{}“ ve sbírce {} není (seznam vypíše collection sets).";
// Matters only without --collection, since a path given there needs no home folder.
inline constexpr std::string_view kNoCollectionPath =
    "Není známa domovská složka, a tedy ani soubor sbírky; zadejte jej volbou --collection.";
inline constexpr std::string_view kExportBadName = "Soubor {}: sbírka umí uložit jen .syx nebo .json.";
inline constexpr std::string_view kExportTooMany =
    "Do .json se vejde nejvýše 64 zpráv (jako sloty 0–63), vybráno je {}; použijte .syx nebo užší výběr (--tag).";
inline constexpr std::string_view kExportNothing = "Výběru neodpovídá žádná zpráva; nic se neuložilo.";
inline constexpr std::string_view kExportNameRefused = "Zpráva {} ve sbírce {} se do souboru .json neuloží: {}.";
// Follows kExportNameRefused: a .syx file stores no names, so a name that .json refuses is no
// obstacle there.
inline constexpr std::string_view kExportNotSaved =
    "Do {} se nic neuložilo; soubor .syx názvy zpráv neukládá a uloží zprávy všechny.";
inline constexpr std::string_view kExportDone = "Uloženo do {}: {}.";
inline constexpr std::string_view kFindNothing = "Nic nenalezeno.";
inline constexpr std::string_view kNoSets = "Ve sbírce není žádná sada.";
// The count is fixed in the text because save-set always reads all 64 slots.
inline constexpr std::string_view kSetSaved = "Sada „{}“ uložena do sbírky {} (64 slotů).";
// The three counts together account for the slots read: of eight slots, 5 added, 2 already present
// and 1 without a message.
inline constexpr std::string_view kAddDone = "Ze slotů {} přidáno zpráv: {}, už ve sbírce: {}, bez zprávy SysEx: {}.";
// Shows running counts with no total, as folders are searched along with their subfolders.
inline constexpr std::string_view kImportProgress = "přečteno souborů: {}, přidáno zpráv: {}";
inline constexpr std::string_view kShowId = "Číslo: {}";
inline constexpr std::string_view kShowName = "Název: {}";
inline constexpr std::string_view kShowBytes = "Zpráva: {} ({})";
inline constexpr std::string_view kShowMeaning = "Význam: {}";
inline constexpr std::string_view kShowTags = "Štítky: {}";
inline constexpr std::string_view kShowNote = "Poznámka: {}";
inline constexpr std::string_view kShowFromFile = "Původ: soubor {}, zpráva {}";
inline constexpr std::string_view kShowFromMidi = "Původ: vstup MIDI „{}“, {}";
inline constexpr std::string_view kShowFromSlot = "Původ: slot {} zařízení, {}";
// Kept apart from kShowFromSlot: this message came from a slot of the library's table that had not
// been written to the device.
inline constexpr std::string_view kShowFromTable = "Původ: slot {} tabulky knihovny (nezapsaný), {}";
inline constexpr std::string_view kShowFromUnknown = "Původ: neznámý";
// Extends an origin instead of starting a line, so it has no "Původ:" of its own.
inline constexpr std::string_view kShowOriginName = "{}, pod názvem {}";
inline constexpr std::string_view kShowAdded = "Přidáno: {}";
inline constexpr std::string_view kShowUsed = "Naposledy použito: {}";
// A text of its own, so that a message never used does not show an empty date in kShowUsed.
inline constexpr std::string_view kShowNeverUsed = "Naposledy použito: dosud nikdy";
// The parser registers the collection commands on every platform, so on Windows they are
// recognised and answered with this instead of an unknown argument.
inline constexpr std::string_view kCollectionAbsent =
    "Sbírka není ve verzi pro Windows k dispozici (chybí v ní knihovna SQLite); použijte pelikor-cli v Linuxu.";

}  // namespace pelikor::cli::msg
