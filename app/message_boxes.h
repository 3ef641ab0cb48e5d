#pragma once
// The two modal boxes through which the window speaks to the user.

#include <QMessageBox>
#include <QString>

class QWidget;

// The executable's file name without folder and extension: the title of both boxes.
QString ApplicationTitle();

// The error report's text: a full stop is appended unless the message is empty
// or ends in a character whose code is not above the full stop's.
QString ErrorReportText(const QString& message);

// The message box, not yet shown: no icon, the text as plain text (long text
// wraps), one "OK" button that Enter, Escape and the close button all press.
QMessageBox* MakeMessageBox(const QString& text);
// The error report, not yet shown: error icon, one OK button, ErrorReportText(message).
QMessageBox* MakeErrorReport(QWidget* owner, const QString& message);

// Shows the box modally, centred on the screen, and returns once it is closed.
void ShowMessageBox(const QString& text);
// Shows the error report modally over owner and returns once it is closed.
void ShowErrorReport(QWidget* owner, const QString& message);
