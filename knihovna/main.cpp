// pelikor-knihovna: all 64 slots of the device in one window.

#include <QApplication>
#include <QTimer>

#include "knihovna/library_window.h"
#include "start/quit_signals.h"
#include "start/window_start.h"

int main(int argc, char** argv) {
  const auto app =
      StartWindowProgram({"pelikor-knihovna", "xvfb-run -a ./run --knihovna", ":/icons/pelikor.png"}, argc, argv);
  if (!app) return 1;
  pelikor::knihovna::LibraryWindow window(PortArgument());
  QuitSignals quit([&window] {
    window.QuitBySignal();
    QApplication::exit(0);
  });
  window.show();
  // Asked once the window is there to stand behind the box.
  QTimer::singleShot(0, &window, [&window] { window.OfferRecovery(); });
  return QApplication::exec();
}
