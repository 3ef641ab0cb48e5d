#include <QApplication>

#include "app/tform1.h"
#include "start/quit_signals.h"
#include "start/window_start.h"

int main(int argc, char** argv) {
  const auto app = StartWindowProgram({"pelikor", "xvfb-run -a ./run", ":/icons/pelikor.png"}, argc, argv);
  if (!app) return 1;
  TForm1 Form1(PortArgument());
  // Ends as a close does: the form goes, and with it the port, its settings put back.
  QuitSignals quit([] { QApplication::exit(0); });
  Form1.show();
  QApplication::exec();
  return 0;
}
