/*
 * Holds the shared Czech texts as compile-time constants, which the wording functions pick by
 * error code and fill through Format. The number and order of the {} places are a contract with
 * the calls that fill them, and the compiler does not check it: a place without an argument is
 * printed as {}, and an argument without a place is dropped. Some texts are whole sentences,
 * others are clauses without a full stop that are set into another pattern, so the closing
 * punctuation of a text must fit the pattern around it.
 */
#pragma once
// The one table of the texts that more than one program says: the port and
// the device, slot transfers, descriptions and messages, backup files, MIDI.
// {} places are filled in order by Format (wording/format.h). A program's
// own texts stay with it: cli/cli_messages.h, knihovna/library_texts.h,
// flows/window_texts.h.

#include <string_view>

namespace pelikor::wording::msg {

// The port and the device. The first six are the one-slot window's own
// words, which the other programs repeat unchanged.
inline constexpr std::string_view kWrongPortOrNoDevice = "Zadán špatný port nebo zařízení není připojeno.";
// Also serves as the reason at the end of a slot failure, after a pattern that stops at its last
// place, so it brings its own closing mark.
inline constexpr std::string_view kNotConnected = "Zařízení není připojeno!";
// Shown as the second line under kWrongPortOrNoDevice. ConnectErrorText adds it without Format, so
// a {} put in here would appear on the screen as it stands.
inline constexpr std::string_view kAccessDenied =
    "Přístup k portu byl odepřen: přidejte uživatele do skupiny dialout.";
inline constexpr std::string_view kPortBusy = "Port právě používá jiný program.";
// Silence during a slot operation. Silence while connecting is kProbeUnanswered, which names the
// port.
inline constexpr std::string_view kNoAnswer = "Zařízení neodpovídá.";
inline constexpr std::string_view kPortLost = "Port přestal fungovat: zařízení bylo odpojeno, nebo port zmizel.";
inline constexpr std::string_view kNoSuchPortName = "Název {} neoznačuje žádný sériový port.";
inline constexpr std::string_view kNotATerminal = "{} není sériový port.";
// Takes the port and then the text of ErrnoText. The full stop stands here, so the errno texts
// must come without one: "přístup odepřen" gives "Port X: přístup odepřen."
inline constexpr std::string_view kPortOpenFailed = "Port {}: {}.";
// ConnectErrorText uses this only when not a single byte was heard; as soon as some bytes came,
// kProbeNotDevice quotes the first of them.
inline constexpr std::string_view kProbeUnanswered = "Port {} je otevřen, ale zařízení neodpovídá.";
// Bytes came, but no reply line within its limits (a flood, another device).
inline constexpr std::string_view kProbeNotDevice = "Port {} odpovídá, ale ne jako zařízení: {}";

// Slot transfers.
inline constexpr std::string_view kReadFailed = "Čtení slotu {} se nezdařilo: {}";
// This, kWriteFailedAt and kVerifyReadFailedAt are filled by one and the same call in
// SlotErrorText, with the slot, the address and the reason, so their places must keep the same
// order. kReadFailed and kWriteFailed are a pair of the same kind, with the slot and the reason.
inline constexpr std::string_view kReadFailedAt = "Čtení slotu {} se nezdařilo na adrese {}: {}";
inline constexpr std::string_view kWriteFailed = "Zápis slotu {} se nezdařil: {}";
inline constexpr std::string_view kWriteFailedAt = "Zápis slotu {} se nezdařil na adrese {}: {}";
inline constexpr std::string_view kVerifyReadFailedAt = "Ověření slotu {} se nezdařilo na adrese {}: {}";
// Begins with a small letter because it follows the colon of a slot failure. The quotes belong to
// the text; the reply between them has passed through Escaped.
inline constexpr std::string_view kUnreadableReply = "odpověď \"{}\" nemůže být správná.";
inline constexpr std::string_view kSendFailed = "port příkaz nepřijal.";
// The first place takes the error's want, which here holds the result of the character read, and
// the second its got, the result of the byte read.
inline constexpr std::string_view kRepliesDisagree =
    "čtení znaku dalo bajt {}, čtení bajtu {}; odpovědi zařízení jsou posunuté, nejspíš o bajt navíc před každou z nich.";
inline constexpr std::string_view kVerifyFailed = "Ověření slotu {} selhalo: {}";
// The byte is counted from 0 here, unlike in kMessageByteAt. The value read back comes before the
// value written; swapping the two places would still compile and turn the meaning round.
inline constexpr std::string_view kVerifyByte = "bajt {} zprávy je {}, zapsáno bylo {}";
// Has one place fewer than kVerifyByte, as there is no byte read back to show: it takes the index
// and the written value only.
inline constexpr std::string_view kVerifyMissingByte = "zpráva končí před bajtem {}, zapsáno bylo {}";
inline constexpr std::string_view kVerifyChar = "znak {} popisu je \"{}\", zapsáno bylo \"{}\"";
// Undo files (backup/undo_file.h): a slot is not written unless its prior content was saved.
inline constexpr std::string_view kNoUndoFolder =
    "Nelze určit složku pro soubory pro vrácení (není nastavena proměnná prostředí XDG_STATE_HOME, HOME ani na Windows LOCALAPPDATA).";
// The undo folder (backup::UndoFolder) holds no undo file.
inline constexpr std::string_view kNoUndoFile = "Ve složce {} není žádný soubor pro vrácení.";
// Takes the file, the slot and the reason. Nothing follows the last place, so a closing full stop
// can only come with the reason.
inline constexpr std::string_view kUndoNotSaved =
    "Soubor pro vrácení {} nelze zapsat, slot {} se proto nezapíše: {}";
// Chosen when the write failed before a single cell was sent and no verification had begun.
inline constexpr std::string_view kSlotUntouched = "Slot {} zůstal beze změny.";
// The count comes as a ready phrase after "odesláno:", so the rest of the sentence need not agree
// with the number in it.
inline constexpr std::string_view kSlotPartlyWritten = "Slot {} zůstal zapsán jen zčásti (odesláno: {}).";
// Shares one call in SlotStateText with kSlotWrittenDiffers, so both must keep the slot as their
// only place. This one is for a read back that failed without losing the device, the other for a
// read back that succeeded and showed different content.
inline constexpr std::string_view kSlotWrittenUnverified = "Slot {} byl zapsán celý, ale nepodařilo se ho ověřit.";
// Writes have no reply: a device that fell silent afterwards may have stopped
// taking them at any cell.
inline constexpr std::string_view kSlotSentThenSilent =
    "Slot {}: zápis byl odeslán celý (odesláno: {}), ale zařízení potom neodpovědělo; co slot teď drží, nelze "
    "říct — přečtěte ho a případně zápis opakujte.";
inline constexpr std::string_view kSlotWrittenDiffers = "Slot {} byl zapsán celý, ale přečtený zpět se liší.";
inline constexpr std::string_view kStopping = "Zastavuji po dokončení rozpracovaného slotu…";

// What is wrong with a description or a message, typed or in a file. Clauses,
// to follow "Soubor …, slot …: "; on their own they are said through Sentence.
inline constexpr std::string_view kDescriptionTooLong = "popis má víc než 16 znaků";
// The description clauses are shared by typed input, refused entries and backup files, so they
// must read well after "Soubor …, slot …: " as well as alone, and must not speak of a file
// themselves.
inline constexpr std::string_view kDescriptionNotCp1250 = "popis obsahuje znak, který sada Windows-1250 nemá";
inline constexpr std::string_view kDescriptionControl = "popis nesmí obsahovat řídicí znaky";
inline constexpr std::string_view kMessageNotHex = "zpráva musí být šestnáctkové bajty (např. F0 7E 7F 09 01 F7)";
inline constexpr std::string_view kMessageTooLong = "zpráva má víc než 16 bajtů, slot jich pojme nejvýše 16";
// Both EntryFaultText and BackupErrorText's helper fill the place with the message as given, or
// with a pair of quotes when it is empty. The limit matters because a message of 16 bytes fills
// the slot, while a shorter one needs F7 to mark where it ends.
inline constexpr std::string_view kMessageRunsOn =
    "zpráva {} má méně než 16 bajtů a nekončí bajtem F7; čtení slotu by pokračovalo do bajtů za ní, takže by ji "
    "nikdy nevrátilo, jak je";
inline constexpr std::string_view kMessageNoStart = "zpráva musí začínat bajtem F0";
// "{}." is a Czech ordinal, so the caller adds 1 to the offset counted from zero: offset 2 is the
// "3. bajt". The second place takes the byte's value in hexadecimal.
inline constexpr std::string_view kMessageByteAt = "{}. bajt zprávy je {}; mezi F0 a F7 smějí být jen bajty 00 až 7F";
// The same rule as in kMessageByteAt without the place, for when the byte cannot be found again in
// the text as given.
inline constexpr std::string_view kMessageHighByte = "mezi F0 a F7 smějí být jen bajty 00 až 7F";
inline constexpr std::string_view kMessageAfterEnd = "za bajtem F7, který zprávu končí, už nic být nesmí";
inline constexpr std::string_view kMessageNoEnd = "zpráva nekončí bajtem F7";
inline constexpr std::string_view kMessageOddDigits = "šestnáctkové číslice zprávy musí tvořit celé dvojice";
// Bytes have to be exactly 16, shorter ones being refused too, whereas a description given as text
// is refused only when it is longer than 16 characters.
inline constexpr std::string_view kDescriptionBytes = "popis v bajtech musí mít přesně 16 bajtů";
// Where an entry from outside a file was refused: "Slot 5: popis má víc než 16 znaků."
inline constexpr std::string_view kRefusedAtSlot = "Slot {}: {}.";
// The number is counted from 1, the slot number in kRefusedAtSlot from 0. Both patterns add the
// full stop, so a clause that brought its own would end in two.
inline constexpr std::string_view kRefusedAtEntry = "{}. položka: {}.";

// Backup files.
inline constexpr std::string_view kBadFileName = "Soubor zálohy musí končit .json nebo .syx: {}";
inline constexpr std::string_view kCannotRead = "Soubor {} nelze přečíst: {}.";
inline constexpr std::string_view kCannotWrite = "Soubor {} nelze zapsat: {}.";
inline constexpr std::string_view kIsFolder = "{} je složka, ne soubor.";
inline constexpr std::string_view kTooLarge = "Soubor {} je větší než 1 MiB; taková záloha být nemůže.";
// Used when the error has an offset; kNotJsonAnywhere is the form without one, so that no made-up
// place such as -1 is shown.
inline constexpr std::string_view kNotJson = "Soubor {} není platný JSON (chyba u bajtu {}).";
inline constexpr std::string_view kNotJsonAnywhere = "Soubor {} není platný JSON.";
inline constexpr std::string_view kJsonNumberTooLarge =
    "Soubor {}, bajt {}: číslo {} je mimo rozsah (text, např. zpráva, patří do uvozovek).";
inline constexpr std::string_view kNotRegularFile =
    "{} není obyčejný soubor (je to roura, zařízení nebo jiný zvláštní soubor); čte se jen ze souboru.";
inline constexpr std::string_view kNoSlotList = "Soubor {} není záloha: chybí seznam \"slots\".";
// The clause lands in the last place with nothing after it, so an error in an entry of a backup
// ends without a full stop, unlike kRefusedAtSlot. The same holds for kAtEntry and kAtByte.
inline constexpr std::string_view kAtSlot = "Soubor {}, slot {}: {}";
inline constexpr std::string_view kAtEntry = "Soubor {}, {}. položka: {}";
inline constexpr std::string_view kAtByte = "Soubor {}, bajt {}: {}";
// Serves a malformed entry from either source, and is also what EntryFaultText falls back to for a
// fault that matches no case.
inline constexpr std::string_view kEntryShape =
    "položka potřebuje \"position\" (celé číslo), \"description\" a \"message\" (text)";
// Two hexadecimal digits for each byte: 16 bytes make 32 digits.
inline constexpr std::string_view kEntryDescriptionHex =
    "\"description_hex\" musí být přesně 16 bajtů popisu šestnáctkově (32 číslic)";
// Takes the position as the escaped text that was given, not as a number, so input such as "x" can
// be quoted too. The range is the 64 slots, 0 to 63.
inline constexpr std::string_view kEntryPosition = "pozice {} není od 0 do 63";
inline constexpr std::string_view kEntryRepeated = "pozice se opakuje";
inline constexpr std::string_view kDuplicateKey =
    "Soubor {}: klíč \"{}\" je v jednom objektu dvakrát; nelze říct, která hodnota platí.";
// Used when the key's entry is known. It is a clause without the file's name, because kAtByte,
// kAtSlot or kAtEntry has named the file already; kDuplicateKey names it itself and is a whole
// sentence.
inline constexpr std::string_view kDuplicateKeyInEntry =
    "klíč \"{}\" je v položce dvakrát; nelze říct, která hodnota platí";
// The .syx clauses do not give the offset themselves: "je tam" and "tu" point to the byte that
// kAtByte names in front of them. On their own they would point nowhere.
inline constexpr std::string_view kSyxNoStart = "zpráva má začínat bajtem F0, je tam {}";
inline constexpr std::string_view kSyxUnterminated = "zpráva, která tu začíná, nekončí bajtem F7";
// The limit 80 is hexadecimal, like the byte in the place: a data byte has its top bit clear, so
// 7F is the highest.
inline constexpr std::string_view kSyxDataByte = "uvnitř zprávy je bajt {}; datové bajty musí být menší než 80";
inline constexpr std::string_view kSyxTooLong = "zpráva, která tu začíná, má víc než 16 bajtů";
inline constexpr std::string_view kSyxNothingToWrite =
    "Žádný ze slotů nemá úplnou zprávu F0 … F7; soubor {} by byl prázdný.";

// MIDI.
inline constexpr std::string_view kMidiNoSystem = "MIDI není k dispozici (neběží ALSA ani JACK).";
inline constexpr std::string_view kMidiNoSuchPort = "MIDI port „{}“ neexistuje.";
inline constexpr std::string_view kMidiAmbiguousPort =
    "Názvu „{}“ odpovídá více MIDI portů; zadejte celý název nebo číslo portu.";
inline constexpr std::string_view kMidiOpenFailed = "MIDI port „{}“ nelze otevřít.";
inline constexpr std::string_view kMidiSendFailed = "Zprávu se nepodařilo odeslat na MIDI port „{}“.";
inline constexpr std::string_view kMidiNotSysex =
    "Zpráva slotu {} ({}) není úplná zpráva SysEx F0 … F7; na MIDI se nic neposlalo.";
// "bajtů" is the form Czech uses from 5 up, which fits a message longer than a slot. kCaptureNoEnd
// can have a count as low as 1, and its "přišlo bajtů: {}" reads correctly with any number.
inline constexpr std::string_view kCaptureTooLong = "Zpráva má {} bajtů, slot pojme nejvýše {}.";
inline constexpr std::string_view kCaptureNoEnd = "Zpráva je poškozená: chybí závěrečný bajt F7 (přišlo bajtů: {}).";
inline constexpr std::string_view kCaptureCutOff =
    "Zpráva je poškozená: chybí závěrečný bajt F7; bajt {} zprávy je {} a začíná jinou zprávu.";
inline constexpr std::string_view kCaptureNewStart =
    "Zpráva je poškozená: bajt {} zprávy je F0, nová zpráva začala dřív, než předchozí skončila bajtem F7.";
inline constexpr std::string_view kCaptureTimedOut = "Ve stanovené době nepřišla žádná zpráva SysEx.";
inline constexpr std::string_view kCaptureStopped = "Čekání na zprávu SysEx bylo přerušeno.";

// MIDI that does not answer or goes away (the MIDI helper's block).
inline constexpr std::string_view kMidiNoAlsa = "MIDI ALSA není k dispozici (sekvencer ALSA nelze otevřít).";
inline constexpr std::string_view kMidiNoJack = "MIDI JACK není k dispozici (server JACK neběží).";
inline constexpr std::string_view kMidiNoAnswer =
    "Systém MIDI v časovém limitu neodpověděl (server JACK je nejspíš pozastavený nebo přetížený).";
inline constexpr std::string_view kMidiGone =
    "Zpráva na MIDI port „{}“ neodešla: server JACK skončil nebo se port odpojil.";
// A JACK connection missing in the cycle that took the message out (a
// patchbay or another program disconnected the port, perhaps for a moment).
inline constexpr std::string_view kMidiUnconfirmed =
    "Odeslání zprávy na MIDI port „{}“ nepotvrzeno: spojení s portem se během předání přerušilo, zpráva "
    "nejspíš nedorazila.";
// Has the slot in front of the port, so it cannot stand in for kMidiUnconfirmed: filled with the
// port alone, it would show the port as the slot and leave a {} in the text.
inline constexpr std::string_view kMidiUnconfirmedSlot =
    "Odeslání zprávy slotu {} na MIDI port „{}“ nepotvrzeno: spojení s portem se během předání přerušilo, zpráva "
    "nejspíš nedorazila.";
inline constexpr std::string_view kMidiStopped = "Práce s MIDI byla přerušena.";
// The leading space lets it follow a finished sentence directly.
inline constexpr std::string_view kMidiCandidates = " Možné porty: {}.";
inline constexpr std::string_view kMidiCandidate = "„{}“";
inline constexpr std::string_view kCapturePortGone =
    "MIDI vstup zmizel (vysílající program skončil nebo se port odpojil); čekání skončilo.";
inline constexpr std::string_view kCaptureServerGone = "Server JACK skončil; čekání na zprávu SysEx skončilo.";
// Serial ports found (pelikor-cli ports, the library window's port box).
inline constexpr std::string_view kPortsUnlisted = "Seznam sériových portů nelze zjistit: {}";
// PELIKOR_PORT_SCRIPT names a script of ports that cannot be read.
inline constexpr std::string_view kPortScriptUnreadable = "Skript portů {} nelze otevřít: {}";
// A port that is the kernel's console, as the lists of ports mark it.
inline constexpr std::string_view kPortConsole = "systémová konzole";

// MIDI where the build has none (only the Windows companion has no MIDI).
inline constexpr std::string_view kMidiNotBuiltIn = "MIDI není ve verzi pro Windows k dispozici.";

// --help of the command-line programs (pelikor-cli, pelikor-sim): CLI11's
// headings (wording/help_format.h), the help and version flags, their group.
inline constexpr std::string_view kHelpLabelUsage = "Použití";
inline constexpr std::string_view kHelpLabelOptions = "VOLBY";
inline constexpr std::string_view kHelpLabelCommand = "PŘÍKAZ";
inline constexpr std::string_view kHelpLabelArguments = "Argumenty";
inline constexpr std::string_view kHelpLabelRequired = "(povinné)";
inline constexpr std::string_view kHelpFlag = "vypíše tuto nápovědu a skončí";
inline constexpr std::string_view kVersionFlag = "vypíše verzi a skončí";
inline constexpr std::string_view kOptionsGroup = "Volby";

// The collection (sbírka): its file, importing into it, and what a message means.
inline constexpr std::string_view kCollectionCannotOpen = "Sbírku {} nelze otevřít ani založit.";
inline constexpr std::string_view kCollectionCorrupt =
    "Soubor {} není čitelná sbírka: je poškozený, nebo to není soubor SQLite. Nebyl změněn; odložte ho stranou "
    "(přejmenujte ho) a na jeho místě příště vznikne nová, prázdná sbírka.";
inline constexpr std::string_view kCollectionForeign =
    "Soubor {} je databáze jiného programu, ne sbírka Pelikoru. Nebyl změněn.";
// Takes the path, the file's version and the highest version this program knows. For version 3 and
// a program that knows 2 it says "verze sbírky 3, tento program zná nejvýše 2"; with the two
// numbers swapped it would still compile.
inline constexpr std::string_view kCollectionNewer =
    "Sbírku {} uložila novější verze Pelikoru (verze sbírky {}, tento program zná nejvýše {}). Nebyla změněna; "
    "otevřete ji novějším Pelikorem.";
inline constexpr std::string_view kCollectionReadOnly = "Sbírku {} lze jen číst: změna nebyla uložena.";
// The 5 s are written into the text, not filled in, so a change of the waiting time has to be made
// here as well.
inline constexpr std::string_view kCollectionBusy = "Sbírku {} drží jiný program déle než 5 s; zkuste to znovu.";
inline constexpr std::string_view kCollectionDiskFull = "Na disku se sbírkou {} došlo místo: změna nebyla uložena.";
inline constexpr std::string_view kCollectionIoError = "Systém nedokázal číst nebo zapsat sbírku {}.";
inline constexpr std::string_view kCollectionNotFound = "Ve sbírce {} nic takového není.";
// This text, kCollectionBadName and kCollectionBadSet are about the value given, not about the
// file, so CollectionErrorText returns them as they are, without Format and without the path.
inline constexpr std::string_view kCollectionBadMessage = "Zpráva není jedna úplná zpráva SysEx F0 … F7 do 16 bajtů.";
inline constexpr std::string_view kCollectionBadName = "Název má víc než 16 znaků nebo obsahuje řídicí znak.";
inline constexpr std::string_view kCollectionBadSet = "Sada musí mít název a všech 64 slotů.";
inline constexpr std::string_view kCollectionInternal = "Sbírka {}: SQLite hlásí chybu ({}).";
// The path and one of the kBroken… reasons below. Each result is one line in the import's list of
// problems, so neither this pattern nor the reasons end with a full stop.
inline constexpr std::string_view kBrokenFile = "{}: {}";
// Filled twice over: the errno text goes in here, and the result goes into kBrokenFile, as in
// "a.syx: soubor nelze přečíst: přístup odepřen".
inline constexpr std::string_view kBrokenCannotRead = "soubor nelze přečíst: {}";
inline constexpr std::string_view kBrokenTooLarge = "soubor je větší než 1 MiB";
inline constexpr std::string_view kBrokenNotRegular = "není to obyčejný soubor";
inline constexpr std::string_view kBrokenUnknownKind = "neznámý druh souboru (sbírka čte .syx, .json, .mid a .midi)";
inline constexpr std::string_view kBrokenNotFound = "soubor ani složka neexistuje";
// The place takes the offset in the file, while kSyxDataByte for backups takes the offending byte
// itself.
inline constexpr std::string_view kBrokenSyxDataByte =
    "bajt {} uvnitř zprávy není datový bajt (00 až 7F), F7 ani bajt reálného času (F8 až FF)";
inline constexpr std::string_view kBrokenSyxUnterminated = "zpráva od bajtu {} nekončí bajtem F7";
inline constexpr std::string_view kBrokenMidiNotMidi = "není to standardní soubor MIDI (chybí hlavička MThd)";
inline constexpr std::string_view kBrokenMidiTruncated = "soubor MIDI je u bajtu {} useknutý";
// The lengths in a MIDI file are stored seven bits to a byte, and the format allows at most four
// such bytes.
inline constexpr std::string_view kBrokenMidiBadLength = "délka u bajtu {} je delší než 4 bajty";
inline constexpr std::string_view kBrokenMidiNoStatus = "u bajtu {} chybí stavový bajt události";
inline constexpr std::string_view kBrokenMidiUnterminated = "zpráva SysEx od bajtu {} nekončí bajtem F7";
inline constexpr std::string_view kBrokenMidiBadStatus = "u bajtu {} je stavový bajt, který do stopy nepatří";
inline constexpr std::string_view kBrokenMidiDataByte =
    "zpráva SysEx od bajtu {} obsahuje před F7 stavový bajt (80 až F7)";
// The two last places touch on purpose: the first takes the number of broken files, the second the
// optional parts. When there are none it is filled with an empty string, and the full stop follows
// the number directly.
inline constexpr std::string_view kImportReport =
    "Přečteno souborů: {}, přidáno zpráv: {}, už ve sbírce: {}, příliš dlouhé: {}, vadné soubory: {}{}.";
// Parts of kImportReport's last {}, each only when its count is not 0.
inline constexpr std::string_view kImportSkippedBytes = ", přeskočeno bajtů mimo zprávy: {}";
// Begins with the comma that joins it to the counts before it, so it needs no separator from
// ImportCountsText.
inline constexpr std::string_view kImportUnreadableFolders = ", nečitelné složky: {}";
inline constexpr std::string_view kUnreadableFolder = "{}: složku nelze přečíst: {}";
// Comes after the counts as the report's ending, and only when no failure ended the import.
inline constexpr std::string_view kImportStopped = "Import byl přerušen; soubory přečtené do té doby ve sbírce zůstaly.";
inline constexpr std::string_view kMeaningUnknownMaker = "výrobce {} (neznámý)";
inline constexpr std::string_view kMeaningShortId = "neúplné ID výrobce";
inline constexpr std::string_view kMeaningNonCommercial = "nekomerční (7D)";
inline constexpr std::string_view kMeaningUniversalRealTime = "univerzální, reálný čas {}";
inline constexpr std::string_view kMeaningUniversalNonRealTime = "univerzální {}";
inline constexpr std::string_view kMeaningPercent = "{} {} %";
// The centre has a pattern of its own because it has neither a side nor a percentage, so it takes
// one value where kMeaningBalanceLeft and kMeaningBalanceRight take two.
inline constexpr std::string_view kMeaningBalanceCentre = "{} střed";
inline constexpr std::string_view kMeaningBalanceLeft = "{} vlevo {} %";
inline constexpr std::string_view kMeaningBalanceRight = "{} vpravo {} %";
// Puts the device in brackets after a meaning that is already worded, so the first place takes a
// finished text.
inline constexpr std::string_view kMeaningDevice = "{} (zařízení {})";

}  // namespace pelikor::wording::msg
