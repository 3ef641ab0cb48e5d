#include "knihovna/import_chooser.h"

#include <QAbstractButton>
#include <QDialogButtonBox>
#include <QFileInfo>
#include <QLineEdit>

#include <algorithm>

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
  // Qt's dialog names its button Otevřít whenever a folder is selected or
  // typed; here that imports it too, and says so. Connected after the
  // dialog's own, so this comes last.
  const auto name_button = [this] {
    if (auto* box = findChild<QDialogButtonBox*>())
      for (QAbstractButton* b : box->buttons())
        if (box->buttonRole(b) == QDialogButtonBox::AcceptRole) b->setText(UiText(text::kCollImportAccept));
  };
  if (auto* name = findChild<QLineEdit*>(QStringLiteral("fileNameEdit")))
    connect(name, &QLineEdit::textChanged, this, name_button);
  connect(this, &QFileDialog::currentChanged, this, name_button);
  connect(this, &QFileDialog::directoryEntered, this, name_button);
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
