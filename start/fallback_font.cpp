#include "start/fallback_font.h"

#include <QFile>
#include <QFontDatabase>

#if __has_include(<fontconfig/fontconfig.h>)
#include <fontconfig/fontconfig.h>
#define PELIKOR_HAS_FONTCONFIG 1
#endif

namespace {

constexpr const char* kWineTahoma[] = {"/usr/share/wine/fonts/tahoma.ttf", "/usr/share/wine/fonts/tahomabd.ttf"};

// Asked of fontconfig for that one family: Qt's own list of families would
// first read every font of the system, a few milliseconds before the window shows.
bool TahomaInstalled() {
#ifdef PELIKOR_HAS_FONTCONFIG
  FcPattern* pattern = FcPatternBuild(nullptr, FC_FAMILY, FcTypeString, reinterpret_cast<const FcChar8*>("Tahoma"),
                                      static_cast<char*>(nullptr));
  FcObjectSet* wanted = FcObjectSetBuild(FC_FAMILY, static_cast<char*>(nullptr));
  FcFontSet* found = pattern && wanted ? FcFontList(nullptr, pattern, wanted) : nullptr;
  const bool installed = found && found->nfont > 0;
  if (found) FcFontSetDestroy(found);
  if (wanted) FcObjectSetDestroy(wanted);
  if (pattern) FcPatternDestroy(pattern);
  return installed;
#else
  return QFontDatabase::families().contains(QStringLiteral("Tahoma"));
#endif
}

}  // namespace

void LoadTahomaFallback() {
  if (!QFile::exists(kWineTahoma[0]) || TahomaInstalled()) return;
  for (const char* path : kWineTahoma)
    if (QFile::exists(path)) QFontDatabase::addApplicationFont(path);
}
