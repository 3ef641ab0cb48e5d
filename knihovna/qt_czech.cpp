/*
 * Makes Czech the default locale, which stays so even when the translation fails to load, and
 * installs Qt's qtbase texts through a translator owned by the application object.
 */
#include "knihovna/qt_czech.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

bool LoadQtCzech() {
  const QLocale czech(QLocale::Czech, QLocale::CzechRepublic);
  QLocale::setDefault(czech);
  auto* translator = new QTranslator(QCoreApplication::instance());
  if (!translator->load(czech, QStringLiteral("qtbase"), QStringLiteral("_"),
                        QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
    delete translator;
    return false;
  }
  return QCoreApplication::installTranslator(translator);
}
