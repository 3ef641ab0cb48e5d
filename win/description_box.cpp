/*
 * Filters what enters an edit control. KeepToDeviceCharacters puts DescriptionProc in front of the
 * control's own procedure; typed characters and pasted text are judged there by IsDeviceText, and
 * a refused message never reaches the control.
 */
#include "win/description_box.h"

#include <commctrl.h>

#include <algorithm>
#include <string>

#include "core/cp1250.h"
#include "core/wide_text.h"

namespace {

constexpr UINT_PTR kSubclassId = 1;

// Empty when the clipboard cannot be opened or holds no text; the paste then passes the check and
// is left to the control.
std::wstring ClipboardText(HWND owner) {
  std::wstring text;
  if (!::OpenClipboard(owner)) return text;
  if (const HANDLE data = ::GetClipboardData(CF_UNICODETEXT)) {
    if (const auto* chars = static_cast<const wchar_t*>(::GlobalLock(data))) {
      text = chars;
      ::GlobalUnlock(data);
    }
  }
  ::CloseClipboard();
  return text;
}

LRESULT CALLBACK DescriptionProc(HWND edit, UINT message, WPARAM w, LPARAM l, UINT_PTR, DWORD_PTR) {
  // Codes below the space go through, or Backspace and Ctrl+V would stop working.
  if (message == WM_CHAR && w >= L' ' && !IsDeviceText(std::wstring(1, static_cast<wchar_t>(w)))) {
    ::MessageBeep(MB_OK);
    return 0;
  }
  if (message == WM_PASTE) {
    // Cut at the box's limit first, as the limit would cut it, then judged.
    std::wstring text = ClipboardText(edit);
    const auto limit = static_cast<std::size_t>(::SendMessageW(edit, EM_GETLIMITTEXT, 0, 0));
    DWORD from = 0, to = 0;
    ::SendMessageW(edit, EM_GETSEL, reinterpret_cast<WPARAM>(&from), reinterpret_cast<LPARAM>(&to));
    // The selection is replaced, so it frees room: limit 16, 10 characters, 4 selected keeps 6 and
    // leaves 10. A text already over the limit leaves 0, not a wrapped unsigned difference.
    const auto kept = static_cast<std::size_t>(::GetWindowTextLengthW(edit)) - (to - from);
    text.resize(std::min(text.size(), limit > kept ? limit - kept : 0));
    if (!IsDeviceText(text)) {
      ::MessageBeep(MB_OK);
      return 0;
    }
  }
  if (message == WM_NCDESTROY) ::RemoveWindowSubclass(edit, DescriptionProc, kSubclassId);
  return ::DefSubclassProc(edit, message, w, l);
}

}  // namespace

bool IsDeviceText(std::wstring_view text) {
  if (std::any_of(text.begin(), text.end(), [](wchar_t c) { return c < L' ' || (c >= 0x7F && c < 0xA0); }))
    return false;
  return pelikor::Utf8ToCp1250(pelikor::Utf8FromWide(text)).has_value();
}

void KeepToDeviceCharacters(HWND edit) { ::SetWindowSubclass(edit, DescriptionProc, kSubclassId, 0); }
