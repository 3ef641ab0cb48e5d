// pelikor-knihovna: all 64 slots of the device in one window.

#include <QApplication>

#include <cstdio>

#include "app/display_check.h"
#include "app/fallback_font.h"
#include "knihovna/library_window.h"
#include "app/qt_czech_texts.h"

int main(int argc, char** argv) {
  if (const auto missing = MissingDisplayMessage()) {
    std::fprintf(stderr, "%s\n", missing->c_str());
    return 1;
  }
  QApplication app(argc, argv);
  (void)LoadQtCzechTexts();
  LoadTahomaFallback();
  const QStringList args = QApplication::arguments();
  pelikor::knihovna::LibraryWindow window(args.size() > 1 ? args.at(1) : QString());
  window.show();
  return QApplication::exec();
}
