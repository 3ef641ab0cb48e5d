#include "start/window_start.h"

#include <QIcon>
#include <QStringList>

#include <cstdio>

#include "start/display_check.h"
#include "start/fallback_font.h"
#include "start/qt_czech_texts.h"

// Q_INIT_RESOURCE declares the resource's function where it stands: outside
// any namespace.
static void InitIconResources() { Q_INIT_RESOURCE(window_icons); }

namespace pelikor::start {

std::unique_ptr<QApplication> StartWindowProgram(const WindowProgram& program, int& argc, char** argv) {
  if (const auto missing = MissingDisplayMessage(program.name, argc, argv)) {
    std::fprintf(stderr, "%s\n", missing->c_str());
    return nullptr;
  }
  // The icons are in a static library: nothing would pull them in otherwise.
  InitIconResources();
  auto app = std::make_unique<QApplication>(argc, argv);
  LoadTahomaFallback();
  // Without the translation Qt's few own texts stay English; the tool still works.
  (void)LoadQtCzechTexts();
  QApplication::setWindowIcon(QIcon(QString::fromUtf8(program.icon)));
  return app;
}

QString PortArgument() {
  const QStringList args = QApplication::arguments();
  return args.size() > 1 ? args.at(1) : QString();
}

}  // namespace pelikor::start
