// pelikor-cli.exe's resources as Windows reads them (Explorer's Properties,
// the loader): the version, the icon and the manifest. Run under Wine beside
// the program, from the same build.

#define WIN32_LEAN_AND_MEAN
#define NOMINMAX
#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/version.h"

namespace {

// The last separator stays in the kept part, so C:\t\x.exe gives C:\t\pelikor-cli.exe. With no
// separator, npos + 1 wraps to 0 and the bare name is left.
std::wstring CompanionPath() {
  wchar_t self[MAX_PATH] = {};
  const DWORD n = ::GetModuleFileNameW(nullptr, self, MAX_PATH);
  std::wstring path(self, n);
  return path.substr(0, path.find_last_of(L"\\/") + 1) + L"pelikor-cli.exe";
}

// Widens byte by byte, which is right for ASCII only: a UTF-8 letter of two bytes would become two
// wide characters.
std::wstring Wide(const std::string& s) { return std::wstring(s.begin(), s.end()); }

struct VersionCase {
  const wchar_t* name;
  std::wstring value;
};

TEST(CompanionResources, VersionNamesTheProductVersionAndCopyright) {
  const std::wstring exe = CompanionPath();
  DWORD ignored = 0;
  // Zero means failure, so it is ruled out before the buffer is sized from it.
  const DWORD size = ::GetFileVersionInfoSizeW(exe.c_str(), &ignored);
  ASSERT_GT(size, 0u) << "no version resource";
  std::vector<char> info(size);
  ASSERT_TRUE(::GetFileVersionInfoW(exe.c_str(), 0, size, info.data()));
  const VersionCase cases[] = {
      {L"ProductName", L"Pelikor"},
      {L"ProductVersion", Wide(std::string(pelikor::kVersion))},
      {L"FileVersion", Wide(std::string(pelikor::kVersion))},
      {L"LegalCopyright", L"Copyright (c) 2026 Pelikor developers"},
      {L"OriginalFilename", L"pelikor-cli.exe"},
      {L"FileDescription", L"Pelikor \u2013 pr\u016Fvodn\u00ED program (pelikor-cli)"},
  };
  for (const auto& c : cases) {
    // The middle part is the string table's language and code page in hex; strings stored under
    // another pair are not found.
    const std::wstring key = std::wstring(L"\\StringFileInfo\\040504B0\\") + c.name;
    wchar_t* value = nullptr;
    UINT length = 0;
    // On success value points into info, not to a copy, so info has to outlive the comparison.
    ASSERT_TRUE(::VerQueryValueW(info.data(), key.c_str(), reinterpret_cast<void**>(&value), &length)) << c.name;
    EXPECT_EQ(std::wstring(value), c.value) << c.name;
  }
  VS_FIXEDFILEINFO* fixed = nullptr;
  UINT length = 0;
  ASSERT_TRUE(::VerQueryValueW(info.data(), L"\\", reinterpret_cast<void**>(&fixed), &length));
  EXPECT_EQ(fixed->dwFileType, static_cast<DWORD>(VFT_APP));
}

TEST(CompanionResources, HasAnIconAndAManifestWithUtf8AndLongPaths) {
  // Mapped as data only: none of the program's code runs, but its resources can be looked up.
  const HMODULE exe = ::LoadLibraryExW(CompanionPath().c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
  ASSERT_NE(exe, nullptr);
  // 14 is RT_GROUP_ICON, 24 RT_MANIFEST: the RT_ names are narrow strings here.
  EXPECT_NE(::FindResourceW(exe, MAKEINTRESOURCEW(1), MAKEINTRESOURCEW(14)), nullptr) << "no icon";
  const HRSRC found = ::FindResourceW(exe, MAKEINTRESOURCEW(1), MAKEINTRESOURCEW(24));
  ASSERT_NE(found, nullptr) << "no manifest";
  // The resource is not null-terminated, so its length comes from SizeofResource; the string
  // copies it before the module is freed.
  const char* data = static_cast<const char*>(::LockResource(::LoadResource(exe, found)));
  const std::string manifest(data, ::SizeofResource(exe, found));
  // Matching from the closing bracket on checks the value whatever attributes the opening tag has.
  EXPECT_NE(manifest.find(">UTF-8</activeCodePage>"), std::string::npos) << manifest;
  EXPECT_NE(manifest.find(">true</longPathAware>"), std::string::npos) << manifest;
  ::FreeLibrary(exe);
}

}  // namespace
