// The ports of Windows: the COM ports the system has made, as its SERIALCOMM
// registry key lists them (Wine fills it from its own port mapping too).
// Windows says nothing of their coming and going to a console program
// without a window: List() again to see.

#include <windows.h>

#include <algorithm>

#include "device/port_list.h"

namespace pelikor {

namespace {

std::string Utf8(const wchar_t* text, DWORD chars) {
  const int n = ::WideCharToMultiByte(CP_UTF8, 0, text, static_cast<int>(chars), nullptr, 0, nullptr, nullptr);
  std::string out(static_cast<std::size_t>(std::max(n, 0)), '\0');
  if (n > 0) ::WideCharToMultiByte(CP_UTF8, 0, text, static_cast<int>(chars), out.data(), n, nullptr, nullptr);
  return out;
}

class SerialCommSource final : public PortSource {
 public:
  Result<std::vector<PortInfo>, PortListError> List() override {
    HKEY key = nullptr;
    const LONG opened = ::RegOpenKeyExW(HKEY_LOCAL_MACHINE, L"HARDWARE\\DEVICEMAP\\SERIALCOMM", 0, KEY_READ, &key);
    std::vector<PortInfo> ports;
    // The key is made with the first port: without it there is none.
    if (opened == ERROR_FILE_NOT_FOUND) return ports;
    if (opened != ERROR_SUCCESS) return Fail(PortListError{static_cast<int>(opened)});
    for (DWORD i = 0;; ++i) {
      wchar_t name[256];
      wchar_t data[256];
      DWORD name_chars = 256;
      DWORD data_bytes = sizeof data;
      DWORD type = 0;
      const LONG r = ::RegEnumValueW(key, i, name, &name_chars, nullptr, &type, reinterpret_cast<BYTE*>(data),
                                     &data_bytes);
      if (r == ERROR_NO_MORE_ITEMS) break;
      if (r != ERROR_SUCCESS) {
        ::RegCloseKey(key);
        return Fail(PortListError{static_cast<int>(r)});
      }
      if (type != REG_SZ) continue;
      DWORD data_chars = data_bytes / sizeof(wchar_t);
      while (data_chars > 0 && data[data_chars - 1] == L'\0') --data_chars;
      PortInfo p;
      p.path = Utf8(data, data_chars);
      p.driver = Utf8(name, name_chars);
      if (!p.path.empty()) ports.push_back(std::move(p));
    }
    ::RegCloseKey(key);
    std::sort(ports.begin(), ports.end(), [](const PortInfo& a, const PortInfo& b) { return PortPathLess(a.path, b.path); });
    return ports;
  }
  int WatchHandle() override { return -1; }
  std::vector<PortEvent> TakeEvents() override { return {}; }
};

}  // namespace

std::unique_ptr<PortSource> MakeSystemPortSource() { return std::make_unique<SerialCommSource>(); }

}  // namespace pelikor
