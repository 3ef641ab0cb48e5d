#include <QApplication>

#include "app/tform1.h"
#include "start/window_start.h"

int main(int argc, char** argv) {
  const auto app = StartWindowProgram({"pelikor", "xvfb-run -a ./run", ":/icons/pelikor.png"}, argc, argv);
  if (!app) return 1;
  TForm1 Form1(PortArgument());
  Form1.show();
  QApplication::exec();
  return 0;
}
