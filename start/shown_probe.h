#pragma once
// For the start-up benchmark: with PELIKOR_REPORT_SHOWN set in the
// environment, the moment the window is first exposed is written to standard
// error as one line, "shown <monotonic clock, ns> <peak resident kB>", and
// the program then leaves its event loop (as a quit, code 0). Without the
// variable it does nothing.

class QWidget;

void ReportWhenShown(QWidget& window);
