#pragma once
// Qt's own texts (file dialogs, standard buttons, a box's context menu) in
// Czech whatever the user's locale. Stands in for the window programs'
// shared loader in app/ until that one is here; then this file goes.

// Call once, after the QApplication exists. false when Qt's Czech
// translation is not installed; Qt's texts stay English then.
[[nodiscard]] bool LoadQtCzech();
