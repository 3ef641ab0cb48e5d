#pragma once

namespace pelikor::start {

// Makes the texts Qt itself shows (a box's context menu: Zpět, Kopírovat,
// Vložit, …; standard buttons) Czech, as is every text of the tool, whatever
// the user's locale: loads Qt's own Czech translation (Debian's
// qt6-translations-l10n) into the running application. Call it once, after the
// QApplication exists. false, and Qt's texts stay English, if the
// translation is not installed.
[[nodiscard]] bool LoadQtCzechTexts();

}  // namespace pelikor::start
