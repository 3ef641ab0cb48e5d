// pelikor-knihovna: all 64 slots of the device in one window.

#include <QApplication>
#include <QTimer>

#include <memory>

#include <cstdio>
#include <cstdlib>

#include "knihovna/library_window.h"
#include "knihovna/midi_port_lister.h"
#include "midi/midi_system.h"
#include "start/quit_signals.h"
#include "start/window_start.h"

int main(int argc, char** argv) {
  const auto app =
      StartWindowProgram({"pelikor-knihovna", "xvfb-run -a ./run --knihovna", ":/icons/pelikor.png"}, argc, argv);
  if (!app) return 1;
  QCoreApplication::setOrganizationName(QStringLiteral("pelikor"));  // settings: ~/.config/pelikor/
  auto window = std::make_unique<pelikor::knihovna::LibraryWindow>(PortArgument());
  QuitSignals quit([&window] {
    window->QuitBySignal();
    QApplication::exit(0);
  });
  window->show();
  // Asked once the window is there to stand behind the box.
  QTimer::singleShot(0, window.get(), [&window] { window->OfferRecovery(); });
  const int code = QApplication::exec();
  // While the watcher still takes the signals: a second one cannot cut short
  // the wait for the worker's slot and the end command.
  window.reset();
  // A MIDI call past its time limit (a stopped JACK server) may still be
  // inside libjack: no static destructors under it.
  if (pelikor::midi::AbandonedMidiCalls() > 0 || pelikor::knihovna::MidiPortLister::Running() > 0) {
    std::fflush(nullptr);
    std::_Exit(code);
  }
  return code;
}
