#pragma once
// pelikor-knihovna's command line: [--port PORT] [FILE]. A lone argument
// that is not a backup file's name (.json, .syx) is the port, as it always
// was (./run passes the port so).

#include <QString>
#include <QStringList>

namespace pelikor::knihovna {

struct LibraryArguments {
  QString port;      // empty: the window's own default
  QString file;      // empty: none to open
  QString error;     // non-empty: what is wrong with the line, Czech
  bool help = false; // --help or -h: print usage and end
  bool version = false;  // --version: print the version and end
};

// arguments: as QCoreApplication::arguments(), the program first.
[[nodiscard]] LibraryArguments ParseLibraryArguments(const QStringList& arguments);
// The usage text --help prints, Czech.
[[nodiscard]] QString LibraryUsage();

}  // namespace pelikor::knihovna
