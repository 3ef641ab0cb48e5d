// pelikor-knihovna: all 64 slots of the device in one window.

#include <QApplication>
#include <QSessionManager>
#include <QTimer>

#include <cstdio>
#include <cstdlib>
#include <memory>

#include "knihovna/library_arguments.h"
#include "knihovna/library_texts.h"
#include "knihovna/library_window.h"
#include "knihovna/midi_port_lister.h"
#include "midi/midi_system.h"
#include "start/early_answer.h"
#include "start/quit_signals.h"
#include "start/shown_probe.h"
#include "start/window_start.h"

int main(int argc, char** argv) {
  const auto usage = [](std::FILE* to) { std::fputs(pelikor::knihovna::LibraryUsage().toUtf8().constData(), to); };
  // Before the display is looked for: neither needs one.
  if (const auto answered = pelikor::start::AnswerWithoutWindow("pelikor-knihovna", pelikor::knihovna::text::kArgUsage, argc, argv))
    return *answered;
  const auto app = pelikor::start::StartWindowProgram({"pelikor-knihovna", ":/icons/pelikor.png"}, argc, argv);
  if (!app) return 1;
  // Qt has taken its own options (-platform, -style …) out by now.
  const auto args = pelikor::knihovna::ParseLibraryArguments(QApplication::arguments());
  if (!args.error.isEmpty()) {
    std::fprintf(stderr, "pelikor-knihovna: %s\n", args.error.toUtf8().constData());
    usage(stderr);
    return 2;
  }
  // Where its settings go (QSettings): ~/.config/pelikor/pelikor-knihovna.conf.
  QCoreApplication::setOrganizationName("pelikor");
  auto window = std::make_unique<pelikor::knihovna::LibraryWindow>(args.port);
  pelikor::start::QuitSignals quit([&window] {
    window->QuitBySignal();
    QApplication::exit(0);
  });
  window->show();
  ReportWhenShown(*window);
  // A logout, or a quit that did not come through the window's close
  // question, asks nothing: the unsaved edits are kept to be offered again.
  QObject::connect(qApp, &QGuiApplication::commitDataRequest, window.get(),
                   [&window](QSessionManager&) { (void)window->SaveRecovery(); });
  QObject::connect(qApp, &QCoreApplication::aboutToQuit, window.get(), [&window] {
    if (window->isVisible()) (void)window->SaveRecovery();
  });
  // Asked once the window is there to stand behind the box; the file named
  // on the command line opens after the recovered edits, over them.
  QTimer::singleShot(0, window.get(), [&window, file = args.file] {
    window->OfferRecovery();
    if (!file.isEmpty()) window->OpenFile(file);
  });
  const int code = QApplication::exec();
  // While the watcher still takes the signals: a second one cannot cut short
  // the wait for the worker's slot and the end command.
  window.reset();
  // A MIDI call past its time limit (a stopped JACK server) may still be
  // inside libjack: no static destructors under it.
  if (pelikor::midi::AbandonedMidiCalls() > 0 || pelikor::knihovna::MidiPortLister::running() > 0) {
    std::fflush(nullptr);
    std::_Exit(code);
  }
  return code;
}
