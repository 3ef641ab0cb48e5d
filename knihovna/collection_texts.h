/*
 * Supplies the panel's wording as compile-time views over UTF-8 literals, which become QStrings
 * only when UiText is called. The pattern reaches Format as an ordinary argument, so the compiler
 * cannot check that the number, order or meaning of the values suits the {} places. Rewording a
 * text so that its places change order therefore means changing its callers too. UiText called
 * with the pattern alone does no filling, and the braces would be shown as they stand.
 */
#pragma once
// The Czech texts of the library window's collection (Sbírka) panel and of
// its sets. {} places are filled in order by UiText (knihovna/display_text.h).

#include <string_view>

namespace pelikor::knihovna::text {

// A build without the collection.
inline constexpr std::string_view kCollAbsent = "Sbírka zpráv není v této sestavě k dispozici (chybí v ní SQLite).";

// The panel.
inline constexpr std::string_view kCollTitle = "Sbírka";
inline constexpr std::string_view kCollColumnName = "Název";
inline constexpr std::string_view kCollColumnTags = "Štítky";
inline constexpr std::string_view kCollColumnMeaning = "Význam";
inline constexpr std::string_view kCollColumnBytes = "Data";
inline constexpr std::string_view kCollOpening = "Otevírám sbírku {}…";
inline constexpr std::string_view kCollSearching = "Hledám…";
// With the count after a colon one wording serves every number; inside a sentence Czech would need
// zpráva for 1, zprávy for 2 and zpráv for 5.
inline constexpr std::string_view kCollFound = "Nalezeno zpráv: {}.";
// The wording suits counts of five and more. FindShown does not report whether it stopped at its
// limit, so a result exactly as long as the limit may also be everything there was.
inline constexpr std::string_view kCollFoundFirst = "Zobrazeno prvních {} zpráv; upřesněte hledání.";
inline constexpr std::string_view kCollReadOnly = "Sbírka {} je jen pro čtení: lze v ní hledat a brát z ní, ne ji měnit.";
// No full stop follows the place: the reason put there has to bring its own ending.
inline constexpr std::string_view kCollDisabled = "Sbírku nelze použít: {}";
inline constexpr std::string_view kCollNotOpen = "Sbírka není otevřena.";
// A message's tooltip, a line each.
inline constexpr std::string_view kCollFromFile = "Ze souboru {}, zpráva {}";
inline constexpr std::string_view kCollFromMidi = "Zachyceno z MIDI {}, {}";
inline constexpr std::string_view kCollFromSlot = "Ze slotu {} zařízení, {}";
// "Nezapsaného" tells the unwritten contents of a table row apart from kCollFromSlot, which names
// a slot of the device itself.
inline constexpr std::string_view kCollFromTable = "Z řádku {} tabulky knihovny (nezapsaného), {}";
inline constexpr std::string_view kCollWhenAdded = "Přidáno {}";
inline constexpr std::string_view kCollWhenUsed = "Naposledy použito {}";

// Changes in it.
inline constexpr std::string_view kCollAdded = "Do sbírky přidáno zpráv: {}, už v ní bylo: {}.";
// Files dropped on the panel, imported into the collection.
// Those and Sbírka → Importovat…; the summary is the companion's (wording/collection_text.h).
inline constexpr std::string_view kCollImporting = "Importuji do sbírky (souborů a složek: {})…";
// Files read come first, messages added second. Both are plain counts, so swapped arguments would
// compile and merely read wrongly.
inline constexpr std::string_view kCollImportProgress = "Importuji do sbírky: přečteno souborů: {}, přidáno zpráv: {}…";
// Promises that the file being read is still finished, so the text holds only while a stop takes
// effect between files.
inline constexpr std::string_view kCollImportStopping = "Zastavuji import po souboru, který se právě čte…";
inline constexpr std::string_view kCollImportBusy = "Import do sbírky už probíhá; počkejte na jeho konec, nebo ho zastavte.";
inline constexpr std::string_view kCollImportTitle = "Importovat do sbírky";
// Qt takes the patterns from inside the parentheses, separated by spaces; the words before them
// can be reworded freely.
inline constexpr std::string_view kCollImportFilter = "Soubory SysEx a MIDI (*.syx *.json *.mid *.midi)";
inline constexpr std::string_view kCollImportFilterAll = "Všechny soubory (*)";
inline constexpr std::string_view kCollImportAccept = "Importovat";
// F0 opens a SysEx message and F7 closes it; the count is of slots lacking such a complete
// message.
inline constexpr std::string_view kCollSkipped = "Vynecháno slotů bez celé zprávy F0 … F7: {}.";
inline constexpr std::string_view kCollUnknownSlots = "Nenačtené sloty nelze přidat do sbírky; nejdříve je načtěte (F5).";

inline constexpr std::string_view kCollTagsSplit = ",";
// This and the next three are lower-case noun phrases without a full stop, fit to name an undo
// step, unlike the status sentences around them.
inline constexpr std::string_view kCollEditAdd = "přidání do sbírky";
inline constexpr std::string_view kCollEditRename = "přejmenování ve sbírce";
inline constexpr std::string_view kCollEditTags = "štítky ve sbírce";
inline constexpr std::string_view kCollEditRemove = "smazání ze sbírky";
inline constexpr std::string_view kCollRemoved = "Ze sbírky smazáno zpráv: {}.";
inline constexpr std::string_view kCollNothingSelected = "Ve sbírce není vybrána žádná zpráva.";

// Messages dragged onto the table.
inline constexpr std::string_view kCollDropEdit = "zprávy ze sbírky do slotu {}";
// The first slot comes before the count. The shortcut is spelled out in the text, as F5 is in
// others, so it must be changed by hand together with the action's key.
inline constexpr std::string_view kCollDropped =
    "Do slotů od {} vloženo zpráv ze sbírky: {}; zapíšete je Zapsat změny (Ctrl+Return).";
// Position 63 is the last of the 64 slots: five messages put from slot 61 on would fill 61, 62 and
// 63 and leave two over.
inline constexpr std::string_view kCollDropCut = "Vloženo zpráv: {}; zbylé by přesáhly pozici 63.";
inline constexpr std::string_view kCollDropNone = "Ze sbírky nebylo vloženo nic.";
// Ends in a colon because the refused messages are meant to follow it; the place holds their
// number.
inline constexpr std::string_view kCollDropRefused = "Nevložené zprávy ({}), slot zůstal, jak byl:";
inline constexpr std::string_view kCollDropNameKept = "Jména, která nemohou být popisem ({}), slot si nechal svůj popis:";

// Sending from the panel.
inline constexpr std::string_view kCollMidiSending = "Odesílám zpráv ze sbírky: {} na {}…";
// The destination comes first here and the size in bytes second, whereas kCollMidiSending has its
// count before the destination.
inline constexpr std::string_view kCollMidiSent = "Zpráva ze sbírky odeslána na {} ({} B).";

// The file menu.
inline constexpr std::string_view kCollShowPanel = "&Sbírka";
inline constexpr std::string_view kCollChooseTitle = "Soubor sbírky";
inline constexpr std::string_view kCollFilter = "Sbírka SQLite (*.sqlite)";
inline constexpr std::string_view kCollSetNameQuestion = "Název sady:";
inline constexpr std::string_view kCollSetChoice = "Sada:";
inline constexpr std::string_view kCollSetReplace = "Sada „{}“ už ve sbírce je. Nahradit ji obsahem tabulky?";
inline constexpr std::string_view kCollNoSets = "Ve sbírce {} není žádná sada.";
// The place takes the number of slots not loaded. The 64 is part of the text, as is the 63 in
// kCollDropCut, so neither follows a change of kSlotCount.
inline constexpr std::string_view kCollSetUnknown =
    "Sada potřebuje všech 64 slotů, ale {} z nich nejsou načteny; načtěte je (F5) nebo je vyplňte.";
inline constexpr std::string_view kCollSetSaved = "Tabulka uložena do sbírky jako sada „{}“.";
inline constexpr std::string_view kCollSetEdit = "otevření sady {}";
inline constexpr std::string_view kCollSetOpened =
    "Otevřena sada „{}“: změněno slotů {}; zapíšete je Zapsat změny (Ctrl+Return).";
inline constexpr std::string_view kCollSetSame = "Tabulka se shoduje se sadou „{}“.";
// Order of values: set name, differing fields, slots they lie in. A slot whose description and
// message both differ makes two fields in one slot, as CompareWithFile counts for files.
inline constexpr std::string_view kCollSetDiffers = "Od sady „{}“ se liší polí: {} ve slotech: {}.";

}  // namespace pelikor::knihovna::text
