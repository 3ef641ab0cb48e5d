// pelikor.exe: the one-slot window on Windows.

#include "win/windows_api.h"

#include <commctrl.h>

#include "win/tform1.h"

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int show) {
  const INITCOMMONCONTROLSEX controls{sizeof(INITCOMMONCONTROLSEX), ICC_UPDOWN_CLASS | ICC_STANDARD_CLASSES};
  (void)::InitCommonControlsEx(&controls);
  auto Form1 = TForm1::Create(instance);
  if (!Form1) return 1;
  // Maximised or minimised as the starting program asked; else the system's place.
  ::ShowWindow(Form1->handle(), show);
  MSG message;
  while (::GetMessageW(&message, nullptr, 0, 0) > 0) {
    // Tab, Enter on the focused button, the arrow keys of the spinner.
    if (Form1->handle() && ::IsDialogMessageW(Form1->handle(), &message)) continue;
    ::TranslateMessage(&message);
    ::DispatchMessageW(&message);
  }
  Form1.reset();
  return 0;
}
