/*
 * Holds the Czech strings that main() passes to CLI11 for the help and to Format for usage errors.
 * UsageError fills or picks one of the error texts, and main() puts the result into kSeeHelp. The
 * ranges, value names and defaults quoted here are plain text, not tied to the checks in main(),
 * so a change there needs one here too.
 */
#pragma once
// pelikor-sim's own Czech texts: its --help and its usage error. The help's
// headings and the help and version flags are wording/messages.h's.

#include <string_view>

namespace pelikor::sim::msg {

inline constexpr std::string_view kAbout =
    "Simulované zařízení Pelikor na pseudoterminálu: vypíše cestu k zařízení a obsluhuje je,\n"
    "dokud nepřijde SIGINT (Ctrl+C) nebo SIGTERM.";
inline constexpr std::string_view kFaultsGroup = "Volby poruch";
// The type names are the placeholders shown after an option. Several descriptions refer to them by
// the same word, as kOptLink does with CESTA, so rename both together.
inline constexpr std::string_view kTypePath = "CESTA";
inline constexpr std::string_view kTypeFile = "SOUBOR";
inline constexpr std::string_view kTypeCount = "N";
inline constexpr std::string_view kTypeMs = "MS";
inline constexpr std::string_view kTypeBytes = "BAJTY";
inline constexpr std::string_view kTypeAddress = "ADRESA";
inline constexpr std::string_view kTypeStyle = "STYL";
inline constexpr std::string_view kTypePadding = "DRUH";
inline constexpr std::string_view kOptLink = "vytvoří navíc symbolický odkaz CESTA na zařízení (při ukončení jej odstraní)";
inline constexpr std::string_view kOptMemory =
    "při startu načte paměť ze SOUBORU (pokud existuje), po každém zápisu ji do něj uloží";
// Ends in a colon because main() appends a line for each entry of kReplyStyles. Addresses 32 and
// 48 and their contents must agree with the examples in ReplyStyleInfo::sends.
inline constexpr std::string_view kOptReplies =
    "jak vypadají odpovědi na čtení (výchozí plain); na čtení znaku z adresy 32, kde je S, a čtení bajtu\n"
    "z adresy 48, kde je 9 nebo 240, posílá styl:";
// The three names must match both the IsMember list and the map in main().
inline constexpr std::string_view kOptPadding =
    "jak zarovná hodnoty čtených bajtů v kterémkoli stylu: zero (009), blank (  9) nebo trailing (9  );\n"
    "bez volby podle stylu";
inline constexpr std::string_view kOptSilent = "nikdy neodpoví";
inline constexpr std::string_view kOptSilentAfter = "odpoví jen na prvních N příkazů";
// Unlike kOptSilentAfter, where writes are still stored after the replies stop.
inline constexpr std::string_view kOptGoneAfter = "po prvních N příkazech už nic neuloží a na nic neodpoví";
inline constexpr std::string_view kOptStoresNothing = "odpovídá jako vždy, ale žádný zápis neuloží";
// The limits repeat the CLI::Range of --slow; kOptPieces and kOptGap quote theirs in the same way.
inline constexpr std::string_view kOptSlow = "před každou odpovědí čeká MS milisekund (0–60000)";
inline constexpr std::string_view kOptPieces = "každou odpověď pošle po N kusech (1–64)";
inline constexpr std::string_view kOptGap = "mezi kusy odpovědi čeká MS milisekund (0–60000)";
inline constexpr std::string_view kOptCrOnly = "odpovědi ukončuje jen znakem CR, bez LF";
inline constexpr std::string_view kOptEmptyLines = "na každý příkaz odpoví prázdným řádkem";
inline constexpr std::string_view kOptExtraLine = "po každé odpovědi pošle nevyžádaný řádek navíc";
inline constexpr std::string_view kOptGarbage = "před každou odpovědí pošle tyto bajty";
inline constexpr std::string_view kOptStream = "neustále posílá bajty bez konců řádků";
inline constexpr std::string_view kOptDeaf = "nic nečte, takže se odesílaná data hromadí";
inline constexpr std::string_view kOptHangupAfter = "po N příkazech zavěsí linku jako vytažený kabel";
inline constexpr std::string_view kOptCorruptAddress = "bajt zapsaný na tuto ADRESU uloží chybně (vadná paměť)";
inline constexpr std::string_view kHelpFooter = "Podrobnosti: man pelikor-sim";
// Usage errors, each followed by kSeeHelp.
inline constexpr std::string_view kUnknownArgument = "neznámý argument: {}";
// The braces take the option with its dashes, as in "chybná hodnota volby --slow".
inline constexpr std::string_view kBadValue = "chybná hodnota volby {}";
inline constexpr std::string_view kBadArguments = "chybné zadání";
// The braces take a finished error text: "neznámý argument: x; přehled voleb: pelikor-sim --help".
inline constexpr std::string_view kSeeHelp = "{}; přehled voleb: pelikor-sim --help";

}  // namespace pelikor::sim::msg
