#include "knihovna/import_chooser.h"

#include <QFileInfo>

#include "knihovna/collection_texts.h"
#include "knihovna/display_text.h"

namespace pelikor::knihovna {

ImportChooser::ImportChooser(QWidget* parent, const QString& folder)
    : QFileDialog(parent, UiText(text::kCollImportTitle), folder) {
  setObjectName(QStringLiteral("importChooser"));
  // Qt's own dialog: a native one cannot take files and folders together.
  setOption(QFileDialog::DontUseNativeDialog);
  setFileMode(QFileDialog::ExistingFiles);
  setNameFilters({UiText(text::kCollImportFilter), UiText(text::kCollImportFilterAll)});
  setLabelText(QFileDialog::Accept, UiText(text::kCollImportAccept));
}

void ImportChooser::accept() {
  const QStringList chosen = selectedFiles();
  const bool all_there = !chosen.isEmpty() && std::all_of(chosen.begin(), chosen.end(), [](const QString& p) {
    return !p.isEmpty() && QFileInfo::exists(p);
  });
  // Anything else (a name typed that is not there) as Qt's dialog says it.
  if (!all_there) {
    QFileDialog::accept();
    return;
  }
  emit filesSelected(chosen);
  QDialog::accept();
}

}  // namespace pelikor::knihovna
