// pelikor-knihovna: all 64 slots of the device in one window.

#include <QApplication>
#include <QTimer>

#include <cstdio>
#include <memory>
#include <string_view>

#include "knihovna/library_arguments.h"
#include "knihovna/library_window.h"
#include "start/quit_signals.h"
#include "start/window_start.h"

int main(int argc, char** argv) {
  const auto usage = [](std::FILE* to) { std::fputs(pelikor::knihovna::LibraryUsage().toUtf8().constData(), to); };
  // Looked for before the display is: --help needs none.
  for (int i = 1; i < argc; ++i)
    if (std::string_view(argv[i]) == "--help" || std::string_view(argv[i]) == "-h") {
      usage(stdout);
      return 0;
    }
  const auto app = StartWindowProgram({"pelikor-knihovna", ":/icons/pelikor.png"}, argc, argv);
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
  QuitSignals quit([&window] {
    window->QuitBySignal();
    QApplication::exit(0);
  });
  window->show();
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
  return code;
}
