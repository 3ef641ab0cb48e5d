// pelikor-knihovna: all 64 slots of the device in one window.

#include <QApplication>

#include "knihovna/library_window.h"
#include "start/window_start.h"

int main(int argc, char** argv) {
  const auto app =
      StartWindowProgram({"pelikor-knihovna", "xvfb-run -a ./run --knihovna", ":/icons/pelikor.png"}, argc, argv);
  if (!app) return 1;
  pelikor::knihovna::LibraryWindow window(PortArgument());
  window.show();
  return QApplication::exec();
}
