// pelikor-cli: one slot, a whole-device backup and restore, and a wire trace,
// over the same device link and slot operations as the window.

#include <memory>
#include <string>
#include <vector>

#include "cli/arguments.h"
#include "cli/cli_messages.h"
#include "cli/companion.h"
#include "cli/console.h"
#include "cli/plan.h"
#include "cli/stop_signals.h"
#include "cli/terminal.h"
#include "cli/trace_printer.h"

int main(int argc, char** argv) {
  using namespace pelikor;
  using namespace pelikor::cli;
  PrepareConsole();
  StdConsole console;
  // Before any other thread exists, so that none of them takes the signals.
  StopSignals signals([&console] { console.Err(msg::kStopping); });

  const auto request = ParseArguments(Utf8Arguments(argc, argv), console);
  if (!request) return static_cast<int>(request.error());
  // Everything the user gave is checked before the port is touched.
  const auto plan = MakePlan(*request);
  if (!plan) {
    console.Err(plan.error());
    return static_cast<int>(Exit::kUsage);
  }

  std::unique_ptr<TracePrinter> trace = request->trace ? std::make_unique<TracePrinter>() : nullptr;
  DeviceLink link;
  link.serial().SetTrace(trace.get());
  const auto greeting = ConnectTo(link, request->port, console);
  if (!greeting) return static_cast<int>(greeting.error());
  return static_cast<int>(Carry(*plan, link, *greeting, console, signals.token()));
}
