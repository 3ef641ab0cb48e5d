#pragma once
// The start every window program makes, the same for each but for what it
// names: the display check, then the application with the Tahoma stand-in,
// Qt's own texts in Czech and the program's window icon.

#include <QApplication>
#include <QString>

#include <memory>

namespace pelikor::start {

struct WindowProgram {
  const char* name;  // as its messages name it: "pelikor"
  const char* icon;  // the window icon's resource path; this library's icons are ":/icons/…"
};

// Without a display: says so on standard error, naming the program and how to
// start it again under a virtual display, and returns null, having created nothing of Qt. Otherwise the
// application, ready for the program's window; argc and argv must outlive it.
[[nodiscard]] std::unique_ptr<QApplication> StartWindowProgram(const WindowProgram& program, int& argc, char** argv);

// The port named on the command line (the first argument), or the empty string.
[[nodiscard]] QString PortArgument();

}  // namespace pelikor::start
