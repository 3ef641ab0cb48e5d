#pragma once
// The chooser of Sbírka → Importovat…: files and folders at once. Enter or
// Importovat takes what is selected, folders too (Qt's own dialog would go
// into a selected folder instead); a double click still opens a folder.

#include <QFileDialog>

namespace pelikor::knihovna {

class ImportChooser : public QFileDialog {
  Q_OBJECT

 public:
  // Opens in folder; emits filesSelected with the paths chosen.
  ImportChooser(QWidget* parent, const QString& folder);

 public slots:
  void accept() override;
};

}  // namespace pelikor::knihovna
