#include <QApplication>
#include <QIcon>

#include <cstdio>

#include "app/display_check.h"
#include "app/fallback_font.h"
#include "app/qt_czech_texts.h"
#include "app/tform1.h"

int main(int argc, char** argv) {
  if (const auto missing = MissingDisplayMessage()) {
    std::fprintf(stderr, "%s\n", missing->c_str());
    return 1;
  }
  QApplication app(argc, argv);
  LoadTahomaFallback();
  // Without the translation Qt's few own texts stay English; the tool still works.
  (void)LoadQtCzechTexts();
  QApplication::setWindowIcon(QIcon(":/icons/pelikor.png"));
  const QStringList args = QApplication::arguments();
  TForm1 Form1(args.size() > 1 ? args.at(1) : QString());
  Form1.show();
  QApplication::exec();
  return 0;
}
