#pragma once
// The companion's collection commands (pelikor-cli collection ...): a thin
// shell over collection/, and for put, add, save-set and apply-set over the
// same slot operations as the other commands (Carry).

#include <stop_token>

#include "cli/arguments.h"
#include "cli/console.h"
#include "device/device_link.h"

namespace pelikor::cli {

// Carries out r.collection. The commands that use the device connect link
// to r.port first and end the session as Carry does; the others never touch
// a port. Exits: kUsage for a collection file that is not one (damaged, of
// another program or a newer version), an unknown ID or set, a file given
// that cannot be imported; kNotSaved for a change the collection could not
// keep (read-only, a full disk, held by another program) or an export that
// could not be written; kDevice and kStopped as the other commands.
[[nodiscard]] Exit RunCollection(const Request& r, DeviceLink& link, Console& console, std::stop_token stop = {});

}  // namespace pelikor::cli
