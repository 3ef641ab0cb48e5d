/*
 * Carries text between the dialog's controls and the device and slot logic. Reading goes from wide
 * text through UTF-8 to Windows-1250 and showing goes the opposite way, while the message boxes
 * run through Modal, which puts the hooks around them.
 */
#include "win/dialog_ui.h"

#include "core/cp1250.h"
#include "core/wide_text.h"
#include "win/form1_ids.h"

using pelikor::Box;

namespace {

std::wstring FromDevice(std::string_view bytes) { return pelikor::WideFromUtf8(pelikor::Cp1250ToUtf8ForDisplay(bytes)); }

}  // namespace

std::wstring WindowText(HWND window) {
  // One more for the terminating null that GetWindowTextW writes; the resize below drops it, and
  // leaves an empty text if the call fails.
  std::wstring text(static_cast<std::size_t>(::GetWindowTextLengthW(window)) + 1, L'\0');
  const int n = ::GetWindowTextW(window, text.data(), static_cast<int>(text.size()));
  text.resize(n > 0 ? static_cast<std::size_t>(n) : 0);
  return text;
}

HWND DialogUi::Edit(Box box) const {
  switch (box) {
    case Box::kPort: return ::GetDlgItem(dialog_, IDC_EDIT1);
    case Box::kDescription: return ::GetDlgItem(dialog_, IDC_EDIT2);
    case Box::kData: return ::GetDlgItem(dialog_, IDC_EDIT3);
    case Box::kPosition: return ::GetDlgItem(dialog_, IDC_EDIT4);
  }
  // Reached only by a value outside the enumerators.
  return ::GetDlgItem(dialog_, IDC_EDIT1);
}

// Gives nullopt when a box other than the port's holds a character that Windows-1250 lacks.
std::optional<std::string> DialogUi::BoxText(Box box) {
  const std::string utf8 = pelikor::Utf8FromWide(WindowText(Edit(box)));
  // A port is a file system name, which the serial port takes as UTF-8.
  if (box == Box::kPort) return utf8;
  return pelikor::Utf8ToCp1250(utf8);
}

void DialogUi::SetBoxText(Box box, std::string_view bytes) {
  // The boxes' limits are for typing (EM_LIMITTEXT): a read may show more.
  (void)::SetWindowTextW(Edit(box), FromDevice(bytes).c_str());
}

// Either hook may be empty. show must block until the box is closed, or closed would run too
// early.
void DialogUi::Modal(const std::function<void()>& show) {
  if (hooks_.opening) hooks_.opening();
  show();
  if (hooks_.closed) hooks_.closed();
}

void DialogUi::ShowMessage(std::string_view utf8) { Modal([&] { ShowMessageBox(pelikor::WideFromUtf8(utf8)); }); }

void DialogUi::ShowReply(std::string_view bytes) { Modal([&] { ShowMessageBox(FromDevice(bytes)); }); }

void DialogUi::ReportError(std::string_view utf8) {
  Modal([&] {
    // Null when no window of this thread is active; the dialog then owns the report.
    HWND active = ::GetActiveWindow();
    ShowErrorReport(active ? active : dialog_, pelikor::WideFromUtf8(utf8));
  });
}
