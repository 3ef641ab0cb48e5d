#pragma once
// What a SysEx message means, as the window shows it (the Význam columns).

#include <QString>

#include "slots/slot_transfer.h"

namespace pelikor::knihovna {

// Empty when nothing is known of it.
[[nodiscard]] QString MeaningText(const Message& message);

}  // namespace pelikor::knihovna
