#include "win/message_boxes.h"

#include <vector>

std::wstring ApplicationTitle() {
  // A path may be longer than MAX_PATH (the manifest allows long paths).
  std::vector<wchar_t> path(MAX_PATH);
  for (;;) {
    const DWORD n = ::GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
    if (n == 0) return L"pelikor";
    if (n < path.size()) {
      path.resize(n);
      break;
    }
    path.resize(path.size() * 2);
  }
  std::wstring name(path.begin(), path.end());
  name.erase(0, name.find_last_of(L"\\/") + 1);
  if (const auto dot = name.find_last_of(L'.'); dot != std::wstring::npos && dot > 0) name.erase(dot);
  return name;
}

std::wstring ErrorReportText(std::wstring message) {
  if (!message.empty() && message.back() > L'.') message += L'.';
  return message;
}

void ShowMessageBox(std::wstring_view text) {
  const std::wstring shown(text);
  // No owner: the system places it in the middle of the screen; task-modal:
  // it disables this thread's windows as an owned box would its owner.
  (void)::MessageBoxW(nullptr, shown.c_str(), ApplicationTitle().c_str(), MB_OK | MB_TASKMODAL | MB_SETFOREGROUND);
}

void ShowErrorReport(HWND owner, std::wstring_view message) {
  (void)::MessageBoxW(owner, ErrorReportText(std::wstring(message)).c_str(), ApplicationTitle().c_str(),
                      MB_OK | MB_ICONERROR);
}
