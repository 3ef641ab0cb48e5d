/*
 * Turns the argument list into a port, a file and flags in two passes: options first, then the
 * words left over, sorted by whether their name has a known backup format. The first error ends
 * parsing, with the fields set so far left filled.
 */
#include "knihovna/library_arguments.h"

#include "backup/backup_file.h"
#include "knihovna/display_text.h"
#include "knihovna/library_texts.h"

namespace pelikor::knihovna {

namespace {

bool IsBackupName(const QString& name) { return backup::FormatOf(name.toStdString()) != backup::BackupFormat::kUnknown; }

}  // namespace

LibraryArguments ParseLibraryArguments(const QStringList& arguments) {
  LibraryArguments a;
  QStringList positional;
  bool port_given = false;
  for (qsizetype i = 1; i < arguments.size(); ++i) {
    const QString& arg = arguments[i];
    if (arg == QLatin1String("--help") || arg == QLatin1String("-h")) {
      a.help = true;
    } else if (arg == QLatin1String("--version")) {
      a.version = true;
    } else if (arg == QLatin1String("--port")) {
      if (i + 1 >= arguments.size()) {
        a.error = UiText(text::kArgPortMissing);
        return a;
      }
      // Takes the next word whatever it is, even one starting with a dash; a repeated option
      // overrides the earlier one.
      a.port = arguments[++i];
      port_given = true;
    } else if (arg.startsWith(QLatin1String("--port="))) {
      a.port = arg.mid(7);
      // Set even for an empty value, so "--port= X" refuses X as a second port.
      port_given = true;
    } else if (arg.startsWith(QLatin1Char('-')) && arg.size() > 1) {
      // A lone "-" is not refused here but counts as positional.
      a.error = UiText(text::kArgUnknownOption, arg);
      return a;
    } else {
      positional << arg;
    }
  }
  for (const QString& arg : positional) {
    if (IsBackupName(arg) && a.file.isEmpty()) {
      a.file = arg;
    } else if (!port_given && a.port.isEmpty() && !IsBackupName(arg)) {
      a.port = arg;
    } else {
      // Reached by a second backup name, as b.syx in "a.syx b.syx", or by a second port.
      a.error = UiText(text::kArgTooMany, arg);
      return a;
    }
  }
  return a;
}

QString LibraryUsage() { return UiText(text::kArgUsage); }

}  // namespace pelikor::knihovna
