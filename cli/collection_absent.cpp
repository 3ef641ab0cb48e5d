// A build without the collection (the Windows companion: no SQLite for it
// here) says so, as one without MIDI does.

#include "cli/cli_messages.h"
#include "cli/collection_commands.h"

namespace pelikor::cli {

Exit RunCollection(const Request&, DeviceLink&, Console& console, std::stop_token) {
  console.Err(msg::kCollectionAbsent);
  return Exit::kUsage;
}

}  // namespace pelikor::cli
