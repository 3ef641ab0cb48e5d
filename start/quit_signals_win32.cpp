#include "start/quit_signals.h"

namespace pelikor::start {

// A window program on Windows gets no SIGTERM or SIGHUP; its ending by the
// system comes as a close of its window.
struct QuitSignals::Watch {};

QuitSignals::QuitSignals(std::function<void()>) : watch_(std::make_unique<Watch>()) {}

QuitSignals::~QuitSignals() = default;

}  // namespace pelikor::start
