// The window's file actions: open, save and compare, over backup/.
#include <QFileDialog>

#include "knihovna/library_window.h"

namespace pelikor::knihovna {

bool LibraryWindow::OpenFile(const QString&) { return false; }
bool LibraryWindow::SaveFile(const QString&) { return false; }
bool LibraryWindow::CompareWithFile(const QString&) { return false; }
void LibraryWindow::OpenWithDialog() {}
void LibraryWindow::Save() {}
void LibraryWindow::SaveWithDialog() {}
void LibraryWindow::CompareWithDialog() {}

}  // namespace pelikor::knihovna
