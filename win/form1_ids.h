#pragma once
// The resource and control IDs of the main window (form1.rc). The window's
// tests find the controls by them. Plain #defines: the resource compiler reads
// this file too.

#define IDD_FORM1 100

// The application icon comes first: it is the one Explorer shows for the .exe.
#define IDI_APPLICATION_ICON 1
#define IDI_WINDOW_ICON 2

#define IDC_BUTTON1 1001
#define IDC_EDIT1 1002
#define IDC_BUTTON2 1003
#define IDC_BUTTON3 1004
#define IDC_EDIT2 1005
#define IDC_EDIT3 1006
#define IDC_EDIT4 1007
#define IDC_BUTTON4 1008
#define IDC_UPDOWN1 1009
#define IDC_LABEL1 1010
#define IDC_LABEL2 1011
#define IDC_LABEL3 1012
#define IDC_LABEL4 1013
