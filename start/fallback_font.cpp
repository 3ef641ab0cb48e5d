/*
 * Adds Wine's Tahoma files to Qt's font database when no Tahoma family is there, passing over a
 * file that does not exist.
 */
#include "start/fallback_font.h"

#include <QFile>
#include <QFontDatabase>

namespace {

constexpr const char* kWineTahoma[] = {"/usr/share/wine/fonts/tahoma.ttf", "/usr/share/wine/fonts/tahomabd.ttf"};

}  // namespace

void LoadTahomaFallback() {
  if (QFontDatabase::families().contains(QStringLiteral("Tahoma"))) return;
  for (const char* path : kWineTahoma)
    if (QFile::exists(path)) QFontDatabase::addApplicationFont(path);
}
