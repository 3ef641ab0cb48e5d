// What the library window keeps across runs, in the user's settings
// (QSettings: organization pelikor, application pelikor-knihovna), each
// kind in its own group: window/, ports/, dialogs/.

#include <QFileInfo>
#include <QHeaderView>
#include <QSettings>

#include <memory>

#include "knihovna/library_window.h"
#include "ui_library_window.h"

namespace pelikor::knihovna {

namespace {

// Both names are given here, so the place does not depend on what the application object is
// called. Each call makes a new object; QSettings objects with the same names in one process see
// each other's values at once.
std::unique_ptr<QSettings> Settings() {
  return std::make_unique<QSettings>(QStringLiteral("pelikor"), QStringLiteral("pelikor-knihovna"));
}

QString DialogKey(std::string_view dialog) {
  return QStringLiteral("dialogs/") + QString::fromUtf8(dialog.data(), static_cast<qsizetype>(dialog.size()));
}

}  // namespace

void LibraryWindow::RestoreSettings() {
  const auto s = Settings();
  if (const QByteArray geometry = s->value(QStringLiteral("window/geometry")).toByteArray(); !geometry.isEmpty())
    restoreGeometry(geometry);
  // Only the widths the user sets: the other columns size themselves.
  QHeaderView* header = ui_->table->horizontalHeader();
  const QVariantList widths = s->value(QStringLiteral("window/columns")).toList();
  // Both bounds matter: the saved list is empty on the first run and may hold more or fewer
  // columns than the table has.
  for (int c = 0; c < widths.size() && c < header->count(); ++c) {
    const int w = widths.at(c).toInt();
    // A width of 0 is what toInt gives for an unreadable value and sectionSize for a hidden
    // column, so it is passed over.
    if (header->sectionResizeMode(c) == QHeaderView::Interactive && w > 0) header->resizeSection(c, w);
  }
  ports_->SetRememberedPort(s->value(QStringLiteral("ports/last")).toString());
  ui_->autoReconnectBox->setChecked(s->value(QStringLiteral("ports/reconnect"), false).toBool());
  // Connected after setChecked, so that restoring the box does not write the value straight back.
  // The lambda opens its own settings because s ends with this method.
  connect(ui_->autoReconnectBox, &QCheckBox::toggled, this,
          [](bool on) { Settings()->setValue(QStringLiteral("ports/reconnect"), on); });
}

void LibraryWindow::SaveWindowSettings() {
  const auto s = Settings();
  s->setValue(QStringLiteral("window/geometry"), saveGeometry());
  QVariantList widths;
  const QHeaderView* header = ui_->table->horizontalHeader();
  // Columns that size themselves are kept too, so that the place in the list is the column number
  // RestoreSettings looks up.
  for (int c = 0; c < header->count(); ++c) widths.push_back(header->sectionSize(c));
  s->setValue(QStringLiteral("window/columns"), widths);
  // With no port to remember, the one saved earlier stays.
  if (!ports_->rememberedPort().isEmpty()) s->setValue(QStringLiteral("ports/last"), ports_->rememberedPort());
}

QString LibraryWindow::DialogFolder(std::string_view dialog) const {
  return Settings()->value(DialogKey(dialog)).toString();
}

void LibraryWindow::RememberDialogFolder(std::string_view dialog, const QString& file) {
  // An empty name, as a cancelled file dialog gives, leaves the former folder in place;
  // /data/a.syx is kept as /data.
  if (!file.isEmpty()) Settings()->setValue(DialogKey(dialog), QFileInfo(file).absolutePath());
}

}  // namespace pelikor::knihovna
