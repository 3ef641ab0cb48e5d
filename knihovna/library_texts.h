/*
 * Holds compile-time strings and no logic: a caller hands one to UiText with its values and gets
 * the QString to show. The values are matched by order alone, so the number and meaning of the {}
 * places are a contract with each call site, and a reworded sentence that swaps two of them needs
 * its callers changed too. The strings differ in kind: whole sentences for the status line,
 * lower-case names of undo steps, captions with & mnemonics, file dialog filters, a title with
 * Qt's [*] and rich text. Some sentences are joined at run time with a space between, so each has
 * to read on its own.
 */
#pragma once
// Every Czech text the slot library alone shows, apart from the captions of
// its form (library_window.ui). {} places are filled in order by Format,
// through UiText (knihovna/display_text.h); what it says as the other
// programs do comes from wording/messages.h.

#include <string_view>

#include "wording/messages.h"

namespace pelikor::knihovna::text {

// Table headers and the slot states.
inline constexpr std::string_view kColumnPosition = "Pozice";
inline constexpr std::string_view kColumnDescription = "Popis";
inline constexpr std::string_view kColumnData = "Data";
inline constexpr std::string_view kColumnState = "Stav";
inline constexpr std::string_view kStateNotRead = "nenačteno";
inline constexpr std::string_view kStateRead = "načteno";
inline constexpr std::string_view kStateChanged = "změněno";
// Lasts only while a transfer runs: OnFinished turns a row still marked as being written into a
// failed one, with kSlotUnfinished as its reason.
inline constexpr std::string_view kStateWriting = "zapisuje se";
inline constexpr std::string_view kStateWritten = "zapsáno";
// kReadDoneWithErrors and kWriteDoneWithErrors quote this word to tell the user where to point the
// mouse; change all three together.
inline constexpr std::string_view kStateFailed = "chyba";

// A refused entry (the other refusals are wording's).
inline constexpr std::string_view kDataOddDigits = "Data musí tvořit celé dvojice šestnáctkových číslic.";
// These four follow the message from its start to its end, so each names the one rule that was
// broken.
inline constexpr std::string_view kDataNoF0 = "Zpráva musí začínat bajtem F0.";
// Between the two frame bytes the high bit has to be clear, as MIDI keeps bytes from 80 up for
// status: in F0 41 85 F7 the byte 85 is refused.
inline constexpr std::string_view kDataHighByte = "Mezi F0 a F7 smějí být jen bajty 00 až 7F.";
// The limit of 16 counts F0 and F7 themselves, which leaves at most 14 bytes between them. The
// number is part of the text and does not follow a constant.
inline constexpr std::string_view kDataNoF7 = "Zpráva musí končit bajtem F7 nejpozději 16. bajtem.";
// For input such as F0 41 F7 00: the message is complete at F7 and the 00 is one byte too many.
inline constexpr std::string_view kDataAfterF7 = "Za bajtem F7, který zprávu končí, už nic být nesmí.";

// Connection.
inline constexpr std::string_view kDisconnected = "Odpojeno";
inline constexpr std::string_view kConnecting = "Připojuji…";
inline constexpr std::string_view kConnected = "Připojeno";
inline constexpr std::string_view kReading = "Čtu sloty…";
inline constexpr std::string_view kWriting = "Zapisuji změny…";
// Follows the reason a transfer lost the device (wording's kNoAnswer or kPortLost).
inline constexpr std::string_view kLostAfter =
    "Hotové sloty si ponechaly svůj stav; až bude zařízení znovu připojeno a v pořádku, připojte se znovu (Ctrl+P).";
// OnFinished puts this after the kStoppedAfter sentence when the user stopped a transfer, because
// a new connection is then started at once.
inline constexpr std::string_view kReconnecting = "Připojuji se znovu…";
// Prepared at the same moment as kReconnecting but kept in after_connect_; OnConnected shows it
// once the device answers, and a failed connection drops it.
inline constexpr std::string_view kReconnected = "Spojení je znovu navázáno.";
// Slots done first, then the total asked for: stopping a read of 64 after 12 gives "12 z 64".
inline constexpr std::string_view kStoppedAfter = "Přenos zastaven po {} z {} slotů.";
inline constexpr std::string_view kReadDone = "Načteno slotů: {}.";
// Slots first, then cells. Both are sums over the transfer, built up by OnSlotWritten from what
// each slot reported as sent.
inline constexpr std::string_view kWriteDone = "Zapsáno slotů: {}, odesláno buněk: {}.";
// The first number is of slots read well, so the caller subtracts: 64 done with 2 failed shows 62
// and 2.
inline constexpr std::string_view kReadDoneWithErrors = "Načteno slotů: {}, chyb: {}. Najeďte myší na „chyba“ pro důvod.";
// Takes the same two places as the read's sentence, since OnFinished picks one of the two patterns
// and fills it in one call. Here the first number is written_, which counts successes alone and
// needs no subtraction.
inline constexpr std::string_view kWriteDoneWithErrors = "Zapsáno slotů: {}, chyb: {}. Najeďte myší na „chyba“ pro důvod.";
inline constexpr std::string_view kNothingToWrite = "Žádné změny k zápisu.";
// Shared by reading, copying and clearing, so it names none of them.
inline constexpr std::string_view kNothingSelected = "Není vybrán žádný slot.";

// A slot that a transfer left unfinished.
inline constexpr std::string_view kSlotUnfinished = "Přenos skončil dřív, než byl slot ověřen.";

// Progress.
inline constexpr std::string_view kProgressLeft = "slot {} – hotovo {} z {} – zbývá {}";
// For less than a minute. TimeText rounds up and takes a negative rest as zero: 1500 ms shows 2 s,
// and 0 s appears only when the estimate is used up.
inline constexpr std::string_view kSeconds = "{} s";
// Whole minutes, then the seconds left over: 59001 ms rounds up to 60 s and shows as "1 min 0 s".
inline constexpr std::string_view kMinutes = "{} min {} s";

// Editing.
inline constexpr std::string_view kUndoPrefix = "Zpět:";
inline constexpr std::string_view kRedoPrefix = "Znovu:";
// The names of undo steps start in lower case and have no full stop, because they are set into a
// longer text such as kUndone: "Zpět: přesun slotů."
inline constexpr std::string_view kEditDescription = "úprava popisu slotu {}";
inline constexpr std::string_view kEditData = "úprava dat slotu {}";
inline constexpr std::string_view kPaste = "vložení slotů";
inline constexpr std::string_view kClear = "vymazání slotů";
inline constexpr std::string_view kMove = "přesun slotů";
inline constexpr std::string_view kOpenFile = "otevření souboru {}";
// Answers a refused copy, move and Ctrl+drag copy alike, hence both verbs. The key is written out
// here, as in other sentences of this file, so a changed shortcut has to be changed in the text as
// well.
inline constexpr std::string_view kUnknownSlots = "Nenačtené sloty nelze kopírovat ani přesouvat; nejdříve je načtěte (F5).";
inline constexpr std::string_view kCopied = "Zkopírováno slotů: {}.";
inline constexpr std::string_view kPasteEmpty = "Ve schránce nejsou žádné sloty.";
// Ends in a colon because the reasons follow, joined by spaces. PasteSlots shows it alone when
// nothing could be pasted, or after kPasted when some entries went in.
inline constexpr std::string_view kPasteRefused = "Nevložené řádky ({}):";
// Lines are counted from 1 for the user while EntryRefusal counts from 0, so the caller adds one:
// entry 0 is "1. řádek".
inline constexpr std::string_view kPasteLineShape = "{}. řádek není slot (pozice, popis a data oddělené tabulátorem).";
// The place takes the slots that did fit: five pasted from 62 show 2. The 63 is the last position
// written out, tied to a table of 64 slots.
inline constexpr std::string_view kPasteCut = "Vloženo slotů: {}; zbylé by přesáhly pozici 63.";
inline constexpr std::string_view kPasted = "Vloženo slotů: {}.";
// Promises what a cleared slot holds, an empty description and the message F0 F7, so it has to
// agree with what ClearSlots puts there.
inline constexpr std::string_view kCleared = "Vymazáno slotů: {} (prázdný popis, zpráva F0 F7).";

// Files.
inline constexpr std::string_view kOpenTitle = "Otevřít zálohu";
inline constexpr std::string_view kSaveTitle = "Uložit tabulku";
inline constexpr std::string_view kCompareTitle = "Porovnat tabulku se souborem";
// Qt reads the patterns in the brackets, separated by spaces, to choose which files the dialog
// lists; only the words before them are free to change.
inline constexpr std::string_view kFilterBoth = "Zálohy (*.json *.syx)";
inline constexpr std::string_view kFilterJson = "Záloha JSON (*.json)";
inline constexpr std::string_view kFilterSyx = "SysEx (*.syx)";
inline constexpr std::string_view kUndoLastWrite = "vrácení posledního zápisu";
inline constexpr std::string_view kUndoLoaded =
    "Načteny sloty z posledního zápisu ({}); zapíšete je Zapsat změny (Ctrl+Return).";
using wording::msg::kNoUndoFile;
// The places are the folder, the port, and the number of files that belong to other ports.
inline constexpr std::string_view kNoUndoFileForPort =
    "Ve složce {} není žádný soubor pro vrácení zápisu přes port {}; souborů jiných portů je tam {}. Některý "
    "z nich načtete jen sami, jménem: Soubor → Otevřít.";
// Four places that are easy to mix up: the file, the device it belongs to, the port, and the
// device that answers there now.
inline constexpr std::string_view kUndoOtherDevice =
    "Soubor pro vrácení {} patří zařízení „{}“, na portu {} teď odpovídá „{}“; nic se nenačetlo. Patří-li přesto "
    "k tomuto zařízení, otevřete ho jménem: Soubor → Otevřít.";
inline constexpr std::string_view kUndoChosenByName =
    "Soubor je ze starší verze, která do něj nezapisovala port a čas zápisu; vybrán byl podle jména.";
inline constexpr std::string_view kOpened = "Otevřeno ze souboru {}: slotů {}, změněných {}.";
// The place is the number of messages and not a file name, though it stands right after "v
// souboru". The 64 is the whole table, as filling starts at its first slot.
inline constexpr std::string_view kSyxOverflow = "Zpráv je v souboru {}; do tabulky se vešlo prvních 64.";
inline constexpr std::string_view kSaved = "Uloženo do souboru {}: slotů {}.";
inline constexpr std::string_view kSavedWithoutUnknown = "Sloty, jejichž obsah tabulka nezná, v souboru nejsou: {}.";
inline constexpr std::string_view kSavedWithoutIncomplete = "Bez úplné zprávy F0 … F7, a proto ne v .syx: sloty {}.";
inline constexpr std::string_view kNothingToSave =
    "Tabulka nezná obsah žádného slotu; nejdříve sloty načtěte (F5) nebo otevřete soubor.";
inline constexpr std::string_view kCompareSame = "Tabulka se souborem {} shoduje.";
// Cells first, slots second; the second number can be the smaller one, as a slot may differ in
// more than one cell.
inline constexpr std::string_view kCompareDiffers = "Od souboru {} se liší buněk: {} (slotů: {}); jsou zvýrazněné modře.";

// MIDI (the failures of the MIDI system itself come from wording/midi_text.h).
inline constexpr std::string_view kMidiOutputs = "Výstup – kam odeslat";
inline constexpr std::string_view kMidiInputs = "Vstup – odkud zachytit";
inline constexpr std::string_view kMidiNoPorts = "žádný port";
inline constexpr std::string_view kMidiPortGone = "{} (nyní není k dispozici)";
// Has no quotation marks of its own: they are in kMidiPortChosen, so that kMidiNotChosen can stand
// here bare.
inline constexpr std::string_view kMidiChoice = "MIDI výstup: {} · vstup: {}";
inline constexpr std::string_view kMidiNotChosen = "nevybrán";
inline constexpr std::string_view kMidiPortChosen = "„{}“";
inline constexpr std::string_view kMidiNoOutput = "Není vybrán MIDI výstup; vyberte ho v nabídce MIDI.";
inline constexpr std::string_view kMidiNoInput = "Není vybrán MIDI vstup; vyberte ho v nabídce MIDI.";
inline constexpr std::string_view kMidiUnknownMessage = "Zpráva slotu {} není známa; nejdříve slot načtěte (Shift+F5).";
inline constexpr std::string_view kMidiSending = "Odesílám zprávu slotu {} na MIDI port „{}“…";
inline constexpr std::string_view kMidiSent = "Zpráva slotu {} odeslána na MIDI port „{}“ (bajtů: {}).";
// Port first, then slot, the reverse of kMidiSending and kMidiSent; the two numbers and names
// would still fill the places if swapped, only with a wrong meaning.
inline constexpr std::string_view kMidiWaiting =
    "Čekám na zprávu SysEx z MIDI portu „{}“ pro slot {}… Klávesa Esc čekání přeruší.";
inline constexpr std::string_view kMidiCaptured =
    "Do slotu {} zachycena zpráva z MIDI (bajtů: {}); do zařízení ji zapíše Zapsat změny (Ctrl+Return).";
inline constexpr std::string_view kMidiCaptureEdit = "zachycení zprávy do slotu {}";
inline constexpr std::string_view kMidiListing = "Zjišťuji MIDI porty…";
inline constexpr std::string_view kMidiSystemIs = "MIDI: {}";
// The single message's sentence with a count added at its end: slot, port, bytes, then which
// message of how many.
inline constexpr std::string_view kMidiSentOf =
    "Zpráva slotu {} odeslána na MIDI port „{}“ (bajtů: {}); zpráva {} z {}.";
inline constexpr std::string_view kMidiSendingMany = "Odesílám zprávy {} slotů na MIDI port „{}“…";
inline constexpr std::string_view kMidiOpeningInput = "Otevírám MIDI vstup „{}“…";
// Port, number of the message, total, and the slot it will go to. The number and the slot differ
// as soon as the capture does not begin at slot 1.
inline constexpr std::string_view kMidiWaitingMany =
    "Čekám na zprávy SysEx z MIDI portu „{}“: zpráva {} z {}, pro slot {}… Klávesa Esc čekání přeruší (zachycené zůstanou).";
inline constexpr std::string_view kMidiCapturedMany =
    "Zachyceno zpráv: {} z {}, každá do svého slotu; do zařízení je zapíše Zapsat změny (Ctrl+Return).";
// The colon at the end expects the reasons after it, as with kPasteRefused.
inline constexpr std::string_view kMidiCaptureRefused =
    "Zachycené zprávy, které slot vzít nemůže ({} z {}), do tabulky nešly, slot zůstal, jak byl:";
inline constexpr std::string_view kMidiCapturedSoFar = "Zachycené zprávy ({} z {}) zůstaly v tabulce jako úpravy.";
inline constexpr std::string_view kMidiRequestTitle = "Žádost do MIDI";
inline constexpr std::string_view kMidiRequestLabel =
    "Zpráva SysEx, která se pošle na výstup „{}“; odpověď se zachytí do vybraného slotu:";
// Here the largest length is a place to fill, unlike the fixed 16 of kDataNoF7; the second place
// is the reason the request was refused.
inline constexpr std::string_view kMidiBadRequest = "Žádost musí být úplná zpráva SysEx F0 … F7 (nejvýše {} bajtů): {}";
inline constexpr std::string_view kMidiRequestSent =
    "Žádost odeslána na MIDI port „{}“; čekám na odpověď z „{}“ pro slot {}… Klávesa Esc čekání přeruší.";
inline constexpr std::string_view kMidiRememberedGone =
    "Zapamatovaný MIDI port „{}“ nyní není k dispozici; vyberte jiný v nabídce MIDI, nebo ho připojte.";
// The MIDI monitor.
inline constexpr std::string_view kMonitorListening = "Poslouchám MIDI vstup „{}“ (posledních 200 zpráv).";
// Word for word the same as kMidiNoInput but a constant of its own, so a new wording has to be
// made in both.
inline constexpr std::string_view kMonitorNoInput = "Není vybrán MIDI vstup; vyberte ho v nabídce MIDI.";
inline constexpr std::string_view kMonitorPassedOver = "přeskočeno (není SysEx)";
inline constexpr std::string_view kMonitorRefused = "zachycení by ji odmítlo: {}";
inline constexpr std::string_view kMonitorTaken = "zachyceno do slotu {}";

// The port box's list and the adapters coming and going.
inline constexpr std::string_view kPortAbsent = "nyní není připojen";
inline constexpr std::string_view kAdapterUnplugged =
    "Adaptér portu {} byl odpojen; zařízení není dosažitelné. Až adaptér zapojíte zpět, nabídnu nové připojení.";
// A question that waits for the user; the two after it are statements, for a reconnection already
// started and for one that succeeded.
inline constexpr std::string_view kAdapterBack = "Adaptér je zpět jako {}. Připojit se znovu?";
inline constexpr std::string_view kAdapterBackReconnecting = "Adaptér je zpět jako {}; připojuji se znovu…";
inline constexpr std::string_view kAdapterReconnected = "Adaptér je zpět jako {}; spojení je znovu navázáno.";

// Closing.
inline constexpr std::string_view kCloseDuringTransfer = "Probíhá přenos. Zastavit ho po dokončení slotu a zavřít okno?";

// The edits kept when the program was ended by a signal.
inline constexpr std::string_view kRecoveryQuestion = "Při minulém ukončení zůstaly neuložené změny. Obnovit je?";
inline constexpr std::string_view kRecoveryEdit = "obnovení neuložených změn";
inline constexpr std::string_view kRecovered = "Obnoveny neuložené změny z minulého ukončení: slotů {}.";

// The command line.
inline constexpr std::string_view kArgUsage =
    "Použití: pelikor-knihovna [--port PORT] [SOUBOR]\n"
    "  --port PORT  sériový port zařízení (COM1 … COMn nebo cesta, např. /dev/ttyUSB0)\n"
    "  SOUBOR       záloha .json nebo .syx, která se po startu otevře do tabulky\n"
    "  -h, --help   vypíše tuto nápovědu a skončí\n"
    "  --version    vypíše verzi a skončí\n"
    "Samotný argument, který není souborem .json ani .syx, je port.\n";
inline constexpr std::string_view kArgPortMissing = "Za --port chybí název portu.";
inline constexpr std::string_view kArgUnknownOption = "Neznámá volba {}.";
inline constexpr std::string_view kArgTooMany = "Nadbytečný argument {}.";

// The document: title, closing, recent files, dropped files, about.
inline constexpr std::string_view kTitle = "Pelikor – knihovna slotů";
// Qt replaces [*] with an asterisk while the window is marked as modified and with nothing
// otherwise; without it setWindowModified has nowhere to show the mark. kTitle lacks it, so
// ShowTitle appends it there.
inline constexpr std::string_view kTitleWithFile = "{}[*] – Pelikor – knihovna slotů";
// AskBeforeClose picks one of three: this one when changes are both unsaved and unwritten, and one
// of the next two when just one of these holds.
inline constexpr std::string_view kCloseQuestion = "Tabulka má změny, které nejsou uložené v souboru ani zapsané do zařízení.";
inline constexpr std::string_view kCloseUnsaved = "Tabulka má změny, které nejsou uložené v souboru {}.";
inline constexpr std::string_view kCloseUnwritten = "Tabulka má změny, které nejsou zapsané do zařízení.";
// The mnemonics of the buttons in one box have to differ: U here, then Z and H. kCloseCancel has
// none, as its first letter is taken by kCloseWrite and Esc already reaches it.
inline constexpr std::string_view kCloseSave = "&Uložit";
inline constexpr std::string_view kCloseWrite = "Zapsat do &zařízení";
inline constexpr std::string_view kCloseDiscard = "Za&hodit";
inline constexpr std::string_view kCloseCancel = "Zrušit";
// Added after the transfer's own result in the status line, so that the reason for the failure is
// still readable in front of it.
inline constexpr std::string_view kCloseWriteFailed = "Zápis neskončil bez chyb, okno proto zůstává otevřené.";
inline constexpr std::string_view kRecentNone = "(žádné)";
inline constexpr std::string_view kRecentGone = "Soubor {} už neexistuje; z nedávných souborů byl odebrán.";
// Also the answer to a mixed drop: one file of another kind among several makes DroppedFiles
// return nothing, and none is opened.
inline constexpr std::string_view kDropOnlyBackups = "Do okna lze přetáhnout jen soubor .json nebo .syx.";
inline constexpr std::string_view kAboutTitle = "O programu";
// Shown as rich text, so the tags are markup. The two Qt versions come as the one compiled against
// and then the one loaded at run time; they can differ, and a swap would go unnoticed.
inline constexpr std::string_view kAbout =
    "<h3>Pelikor – knihovna slotů</h3>"
    "<p>Verze {}</p>"
    "<p>Správa všech 64 slotů zařízení: čtení, úpravy, zápis, zálohy a MIDI.</p>"
    "<p>Licence MIT<br>Copyright (c) 2026 Pelikor developers</p>"
    "<p>Sestaveno s Qt {}, běží s Qt {}.</p>";

// Other states of the window.
inline constexpr std::string_view kNoEditDuringTransfer =
    "Během přenosu nelze upravovat; počkejte na jeho konec, nebo ho zastavte (Esc).";
inline constexpr std::string_view kMoved = "Přesunuto slotů: {}, nyní od pozice {}.";
inline constexpr std::string_view kUndone = "Zpět: {}.";
inline constexpr std::string_view kRedone = "Znovu: {}.";
inline constexpr std::string_view kSyxIntoSelected = "otevření souboru {} od slotu {}";
// File name, first slot, last slot, then the number of changed ones.
inline constexpr std::string_view kOpenedAt = "Otevřeno ze souboru {} do slotů {} až {}: změněných {}.";
// As in kSyxOverflow the first place is the number of messages; then come the starting slot and
// how many fitted. Twenty messages from slot 60 fill 60 to 63, so the last place is 4.
inline constexpr std::string_view kSyxOverflowAt = "Zpráv je v souboru {}; do tabulky od slotu {} se vešlo {}.";
inline constexpr std::string_view kSaveLeavesOut = "Do souboru {} se nedostanou sloty {}. Uložit bez nich?";
inline constexpr std::string_view kSaveLeavesOutWhy =
    "Nenačtené sloty nemají známý obsah; soubor .syx drží jen celé zprávy F0 … F7.";
inline constexpr std::string_view kNotSaveTarget =
    "Tabulka nedrží celý soubor {}, Uložit ho proto nepřepíše; zvolte jméno souboru.";
inline constexpr std::string_view kFileValue = "V souboru: {}";
inline constexpr std::string_view kNotSaved = "Neuloženo.";
inline constexpr std::string_view kFileEntriesRefused = "Ze souboru {} nešlo vzít položek: {}.";
// The file name, then the slots whose descriptions would be lost. It ends in a question that the
// captions kSaveAsJsonInstead and kSaveWithoutDescriptions answer.
inline constexpr std::string_view kSyxDropsDescriptions =
    "Soubor {} je .syx a popisy nepojme: popisy slotů {} v něm nebudou. Uložit raději jako .json?";
inline constexpr std::string_view kSaveAsJsonInstead = "Uložit jako .&json…";
inline constexpr std::string_view kSaveWithoutDescriptions = "Uložit &bez popisů";

// Swapping two slots, a Ctrl+drag's copy, the hint of an empty table.
inline constexpr std::string_view kSwap = "prohození slotů";
inline constexpr std::string_view kSwapped = "Prohozeny sloty {} a {}.";
// Shown for one selected slot as well as for three or none, since the check is for a size other
// than two.
inline constexpr std::string_view kSwapNeedsTwo = "Prohodit lze právě dva vybrané sloty.";
inline constexpr std::string_view kSwapUnknown = "Nenačtené sloty nelze prohodit; nejdříve je načtěte (F5).";
inline constexpr std::string_view kCopyDrag = "kopie slotů přetažením";
// The count is of copies that fitted before the end of the table, which may be fewer than were
// dragged; the second place is the position of the first copy.
inline constexpr std::string_view kCopiedTo = "Zkopírováno slotů: {}, od pozice {}.";
// {}: the keys of Připojit, Číst vše and Otevřít, as the actions have them.
inline constexpr std::string_view kFirstSteps =
    "Tabulka je zatím prázdná.\nPřipojte zařízení ({}) a načtěte sloty ({}),\nnebo otevřete soubor ({}).";
// Send on select: the blank message of an empty slot is not worth sending.
inline constexpr std::string_view kMidiBlankNotSent = "Slot {} je prázdný (F0 F7): na MIDI nic neposláno.";

}  // namespace pelikor::knihovna::text
