#pragma once
// The description box takes only what the device can store: characters of
// Windows-1250, no control characters. A key or a paste with anything else
// is refused whole, with the system's beep.

#include "win/windows_api.h"

#include <string_view>

// True when every character of text is one the device can store.
[[nodiscard]] bool IsDeviceText(std::wstring_view text);

// Watches edit's typing and pasting (a subclass of the edit control).
void KeepToDeviceCharacters(HWND edit);
