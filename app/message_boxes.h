#pragma once
// The two modal boxes through which the window speaks to the user.

#include <QMessageBox>
#include <QString>

class QWidget;

namespace pelikor::app {

// The executable's file name without folder and extension: the title of both boxes.
QString ApplicationTitle();

// The error report's text: a full stop is appended unless the message is empty
// or ends in a character whose code is not above the full stop's.
QString ErrorReportText(const QString& message);

// Both are wide enough for their whole title (see TitledMessageBox).
// The message box, not yet shown: no icon, the text as plain text (long text
// wraps), one "OK" button that Enter, Escape and the close button all press;
// its frame is centred on the screen when it is shown.
QMessageBox* MakeMessageBox(const QString& text);
// The error report, not yet shown: error icon, one OK button, ErrorReportText(message).
QMessageBox* MakeErrorReport(QWidget* owner, const QString& message);

// Shows the message box modally and returns once it is closed.
void ShowMessageBox(const QString& text);
// Shows the error report modally over owner and returns once it is closed.
void ShowErrorReport(QWidget* owner, const QString& message);

}  // namespace pelikor::app
