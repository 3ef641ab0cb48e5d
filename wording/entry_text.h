#pragma once
// The Czech wording of an entry the entry gate refused (slots/entry_gate.h).

#include <string>

#include "slots/entry_gate.h"

namespace pelikor::wording {

// Why, as a clause ("zpráva musí začínat bajtem F0"); the value as given is
// shown through EscapedText where the clause names it.
[[nodiscard]] std::string EntryFaultText(const EntryRefusal& r);

// The refusal on its own: "Slot 5: zpráva musí začínat bajtem F0.", or by
// the entry's number ("3. položka: …") when the slot is not known, or the
// clause as a sentence when neither is.
[[nodiscard]] std::string EntryRefusalText(const EntryRefusal& r);

}  // namespace pelikor::wording
