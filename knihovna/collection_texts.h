#pragma once
// The Czech texts of the library window's collection (Sbírka) panel and of
// its sets. {} places are filled in order by UiText (knihovna/display_text.h).

#include <string_view>

namespace pelikor::knihovna::text {

// The panel.
inline constexpr std::string_view kCollTitle = "Sbírka";
inline constexpr std::string_view kCollColumnName = "Název";
inline constexpr std::string_view kCollColumnTags = "Štítky";
inline constexpr std::string_view kCollColumnMeaning = "Význam";
inline constexpr std::string_view kCollColumnBytes = "Data";
inline constexpr std::string_view kCollOpening = "Otevírám sbírku {}…";
inline constexpr std::string_view kCollSearching = "Hledám…";
inline constexpr std::string_view kCollFound = "Nalezeno zpráv: {}.";
inline constexpr std::string_view kCollFoundFirst = "Zobrazeno prvních {} zpráv; upřesněte hledání.";
inline constexpr std::string_view kCollReadOnly = "Sbírka {} je jen pro čtení: lze v ní hledat a brát z ní, ne ji měnit.";
inline constexpr std::string_view kCollDisabled = "Sbírku nelze použít: {}";
inline constexpr std::string_view kCollNotOpen = "Sbírka není otevřena.";

// Changes in it.
inline constexpr std::string_view kCollAdded = "Do sbírky přidáno zpráv: {}, už v ní bylo: {}.";
inline constexpr std::string_view kCollSkipped = "Vynecháno slotů bez celé zprávy F0 … F7: {}.";
inline constexpr std::string_view kCollUnknownSlots = "Nenačtené sloty nelze přidat do sbírky; nejdříve je načtěte (F5).";
inline constexpr std::string_view kCollFromTable = "z tabulky knihovny, slot {} (nezapsaný)";
inline constexpr std::string_view kCollTagsSplit = ",";
inline constexpr std::string_view kCollEditAdd = "přidání do sbírky";
inline constexpr std::string_view kCollEditRename = "přejmenování ve sbírce";
inline constexpr std::string_view kCollEditTags = "štítky ve sbírce";
inline constexpr std::string_view kCollEditRemove = "smazání ze sbírky";
inline constexpr std::string_view kCollRemoved = "Ze sbírky smazáno zpráv: {}.";
inline constexpr std::string_view kCollRemoveAction = "Smazat ze sbírky";
inline constexpr std::string_view kCollNothingSelected = "Ve sbírce není vybrána žádná zpráva.";

// Messages dragged onto the table.
inline constexpr std::string_view kCollDropEdit = "zprávy ze sbírky do slotu {}";
inline constexpr std::string_view kCollDropped =
    "Do slotů od {} vloženo zpráv ze sbírky: {}; zapíšete je Zapsat změny (Ctrl+Return).";
inline constexpr std::string_view kCollDropCut = "Vloženo zpráv: {}; zbylé by přesáhly pozici 63.";

// Sending from the panel.
inline constexpr std::string_view kCollMidiSending = "Odesílám zpráv ze sbírky: {} na {}…";
inline constexpr std::string_view kCollMidiSent = "Zpráva ze sbírky odeslána na {} ({} B).";

// The file menu.
inline constexpr std::string_view kCollShowPanel = "&Sbírka";
inline constexpr std::string_view kCollSearchAction = "Hledat ve sbírce";
inline constexpr std::string_view kCollChooseFile = "Vybrat soubor sbírky…";
inline constexpr std::string_view kCollChooseTitle = "Soubor sbírky";
inline constexpr std::string_view kCollFilter = "Sbírka SQLite (*.sqlite)";
inline constexpr std::string_view kCollSaveSet = "Uložit jako &sadu…";
inline constexpr std::string_view kCollOpenSet = "Otevřít sa&du…";
inline constexpr std::string_view kCollCompareSet = "Porovnat se sadou…";
inline constexpr std::string_view kCollSetNameQuestion = "Název sady:";
inline constexpr std::string_view kCollSetChoice = "Sada:";
inline constexpr std::string_view kCollSetReplace = "Sada „{}“ už ve sbírce je. Nahradit ji obsahem tabulky?";
inline constexpr std::string_view kCollNoSets = "Ve sbírce {} není žádná sada.";
inline constexpr std::string_view kCollSetUnknown =
    "Sada potřebuje všech 64 slotů, ale {} z nich nejsou načteny; načtěte je (F5) nebo je vyplňte.";
inline constexpr std::string_view kCollSetSaved = "Tabulka uložena do sbírky jako sada „{}“.";
inline constexpr std::string_view kCollSetEdit = "otevření sady {}";
inline constexpr std::string_view kCollSetOpened =
    "Otevřena sada „{}“: změněno slotů {}; zapíšete je Zapsat změny (Ctrl+Return).";
inline constexpr std::string_view kCollSetSame = "Tabulka se shoduje se sadou „{}“.";
inline constexpr std::string_view kCollSetDiffers = "Od sady „{}“ se liší polí: {} ve slotech: {}.";

// What went wrong with the collection file; each names the file.
inline constexpr std::string_view kCollErrCannotOpen = "Soubor sbírky {} nelze otevřít ani vytvořit ({}).";
inline constexpr std::string_view kCollErrCorrupt =
    "Soubor sbírky {} je poškozený; nebyl změněn. Přesuňte ho stranou (README, Sbírka) a otevřete jiný.";
inline constexpr std::string_view kCollErrNotCollection = "Soubor {} není sbírka Pelikoru; nebyl změněn.";
inline constexpr std::string_view kCollErrNewer =
    "Sbírku {} zapsala novější verze Pelikoru (schéma {}); tato verze ji nezmění. Aktualizujte program.";
inline constexpr std::string_view kCollErrReadOnly = "Sbírka {} je jen pro čtení; nic nebylo změněno.";
inline constexpr std::string_view kCollErrBusy = "Sbírku {} právě drží jiný program; zkuste to znovu.";
inline constexpr std::string_view kCollErrDiskFull = "Na disku se sbírkou {} není místo; nic nebylo změněno.";
inline constexpr std::string_view kCollErrIo = "Čtení nebo zápis sbírky {} selhal ({}).";
inline constexpr std::string_view kCollErrNotFound = "Ve sbírce {} už taková zpráva nebo sada není.";
inline constexpr std::string_view kCollErrBadMessage = "Zpráva není jedna celá zpráva F0 … F7 do 16 bajtů.";
inline constexpr std::string_view kCollErrBadName =
    "Název smí mít nejvýše 16 znaků Windows-1250 bez řídicích znaků.";
inline constexpr std::string_view kCollErrBadSet = "Sada musí mít název a všech 64 slotů.";
inline constexpr std::string_view kCollErrInternal = "Sbírka {} ohlásila chybu: {}";

}  // namespace pelikor::knihovna::text
