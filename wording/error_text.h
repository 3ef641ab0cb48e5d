#pragma once
// The Czech wording of what went wrong: at the port, in a slot operation, in
// a backup file.

#include <string>

#include "backup/backup_entry.h"
#include "device/device_link.h"
#include "slots/slot_error.h"
#include "slots/slot_text_codec.h"

namespace pelikor::wording {

// As the window says it ("Zadán špatný port nebo zařízení není připojeno."
// and its second line), then the port's own reason where one is known.
[[nodiscard]] std::string ConnectErrorText(const ConnectError& e, const std::string& port);

enum class SlotTask { kRead, kWrite };

// "Čtení slotu 9 se nezdařilo na adrese 48: odpověď "XB= 048" nemůže být
// správná." A failure during a write's read back is worded as its
// verification's; the reply is shown with its unprintable bytes escaped.
[[nodiscard]] std::string SlotErrorText(const SlotError& e, int position, SlotTask task);

// What became of the slot whose write failed: untouched, partly written,
// sent whole to a device that then fell silent (so its content is not
// known), written but not verified, or written and differing.
[[nodiscard]] std::string SlotStateText(const SlotError& e, int position);

// "Soubor b.json, slot 2: popis "…" má víc než 16 znaků"; file errors with
// the system's reason in Czech. The name and every text taken from the file
// are shown through EscapedText (wording/escaped.h).
[[nodiscard]] std::string BackupErrorText(const backup::BackupError& e, const std::string& path);

// A description's fault as a clause: "popis má víc než 16 znaků" (Sentence
// makes it one).
[[nodiscard]] std::string_view DescriptionFaultText(DescriptionErrc code);

}  // namespace pelikor::wording
