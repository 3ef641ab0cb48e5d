#include "start/qt_czech_texts.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

namespace pelikor::start {

bool LoadQtCzechTexts() {
  // Dates and numbers in Qt's dialogs follow the same language.
  QLocale::setDefault(QLocale(QLocale::Czech, QLocale::CzechRepublic));
  auto* translator = new QTranslator(QCoreApplication::instance());
  if (translator->load(QStringLiteral("qtbase_cs"), QLibraryInfo::path(QLibraryInfo::TranslationsPath)) &&
      QCoreApplication::installTranslator(translator))
    return true;
  // The application would otherwise keep the unused translator as its child.
  delete translator;
  return false;
}

}  // namespace pelikor::start
