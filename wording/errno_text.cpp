/*
 * Looks an errno value up in a fixed table of Czech clauses and falls back to the bare number,
 * keeping no state between calls.
 */
#include "wording/errno_text.h"

#include <cerrno>
#include <string_view>
#include <utility>

namespace pelikor::wording {

namespace {

// The entries carry no capital and no full stop, because patterns such as "Port {}: {}." supply
// the stop. The search takes the first match, so where a platform gives two names one value, the
// earlier row decides.
constexpr std::pair<int, std::string_view> kTexts[] = {
    {ENOENT, "soubor nebo složka neexistuje"},
    {ENOTDIR, "část cesty není složka"},
    {EISDIR, "je to složka"},
    {EACCES, "přístup odepřen"},
    {EPERM, "operace není povolena"},
    {EROFS, "souborový systém je jen pro čtení"},
    {ENOSPC, "na disku není místo"},
#ifdef EDQUOT  // not on Windows
    {EDQUOT, "překročena disková kvóta"},
#endif
    {EFBIG, "soubor je příliš velký"},
    {EEXIST, "soubor už existuje"},
    {ENAMETOOLONG, "název je příliš dlouhý"},
    {ELOOP, "příliš mnoho symbolických odkazů"},
    {EMFILE, "program má otevřeno příliš mnoho souborů"},
    {ENFILE, "systém má otevřeno příliš mnoho souborů"},
    {EBUSY, "zařízení je zaneprázdněno"},
    {EIO, "chyba vstupu/výstupu"},
    {ENXIO, "zařízení neexistuje nebo není připojeno"},
    {ENODEV, "zařízení neexistuje"},
    {ENOTTY, "není to terminál (sériový port)"},
    {EAGAIN, "prostředek je dočasně nedostupný"},
    {EINTR, "přerušeno signálem"},
    {EINVAL, "neplatný argument"},
    {ETIMEDOUT, "vypršel časový limit"},
    {EXDEV, "přesun mezi různými souborovými systémy"},
    {ENOMEM, "nedostatek paměti"},
};

}  // namespace

std::string ErrnoText(int sys_errno) {
  for (const auto& [value, text] : kTexts)
    if (value == sys_errno) return std::string(text);
  // Zero matches no row either and comes out as "systémová chyba 0", so PortReason tests for it
  // before asking.
  return "systémová chyba " + std::to_string(sys_errno);
}

}  // namespace pelikor::wording
