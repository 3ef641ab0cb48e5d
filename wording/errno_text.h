#pragma once
// The reasons a port or a file gives (errno values), in Czech, for the
// programs to show in place of the C library's English.

#include <string>

namespace pelikor::wording {

// The Czech text for the errno value; for one not in the table, a general
// text with its number ("systémová chyba 123").
[[nodiscard]] std::string ErrnoText(int sys_errno);

}  // namespace pelikor::wording
