#pragma once
// The two modal boxes through which the window speaks to the user, on the
// system's own message box.

#include "win/windows_api.h"

#include <string>
#include <string_view>

// The executable's file name without folder and extension: the title of both boxes.
std::wstring ApplicationTitle();

// The error report's text: a full stop is appended unless the message is empty
// or ends in a character whose code is not above the full stop's.
std::wstring ErrorReportText(std::wstring message);

// The message box: no icon, the text as given (the system wraps a long one),
// one OK button that Enter, Escape and the close button all press, in the
// middle of the screen. Every window of this thread is disabled while it is
// open; returns once it is closed.
void ShowMessageBox(std::wstring_view text);

// The error report: the error icon, one OK button, ErrorReportText(message),
// owned by owner (disabled meanwhile, active again afterwards).
void ShowErrorReport(HWND owner, std::wstring_view message);
