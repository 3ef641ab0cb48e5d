// The .exe files' resources as Windows reads them (Explorer's Properties,
// the loader): the version, the icons and the manifest. Run under Wine beside
// the programs, from the same build.

#define WIN32_LEAN_AND_MEAN
#define NOMINMAX
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "core/version.h"
#include "win/form1_ids.h"

namespace {

std::wstring Beside(const std::wstring& name) {
  wchar_t self[MAX_PATH] = {};
  const DWORD n = ::GetModuleFileNameW(nullptr, self, MAX_PATH);
  std::wstring path(self, n);
  return path.substr(0, path.find_last_of(L"\\/") + 1) + name;
}

// Widens char by char without decoding UTF-8, so it is right for ASCII only, such as the digits
// and dots of a version.
std::wstring Wide(const std::string& s) { return std::wstring(s.begin(), s.end()); }

// The version as the resources give it: major.minor.patch, patch 0 when
// the project's version has none.
std::string FullVersion() {
  std::string v(pelikor::kVersion);
  // One dot means two parts: "1.4" becomes "1.4.0", while "1.4.2" stays as it is.
  if (std::count(v.begin(), v.end(), '.') == 1) v += ".0";
  return v;
}

// One executable to check; file is both the name looked up beside the tests and the
// OriginalFilename expected inside it.
struct Program {
  std::wstring file;
  std::wstring description;
};

// googletest finds this by its name and prints the parameter with it. Each character is narrowed
// alone, so file has to be ASCII; the description, which is not, is left out.
void PrintTo(const Program& p, std::ostream* os) { *os << std::string(p.file.begin(), p.file.end()); }

class Resources : public ::testing::TestWithParam<Program> {};

TEST_P(Resources, VersionNamesTheProductFullVersionAndCopyright) {
  const std::wstring exe = Beside(GetParam().file);
  DWORD ignored = 0;
  const DWORD size = ::GetFileVersionInfoSizeW(exe.c_str(), &ignored);
  ASSERT_GT(size, 0u) << "no version resource";
  // VerQueryValueW hands out pointers into this buffer, so it must outlive every value and fixed
  // read below.
  std::vector<char> info(size);
  ASSERT_TRUE(::GetFileVersionInfoW(exe.c_str(), 0, size, info.data()));
  const std::wstring version = Wide(FullVersion());
  const std::pair<const wchar_t*, std::wstring> cases[] = {
      {L"ProductName", L"Pelikor"},
      {L"ProductVersion", version},
      {L"FileVersion", version},
      {L"LegalCopyright", L"Copyright (c) 2026 Pelikor developers"},
      {L"OriginalFilename", GetParam().file},
      {L"FileDescription", GetParam().description},
  };
  for (const auto& [name, expected] : cases) {
    // The eight hex digits select one language and code page block; strings stored under another
    // block are not found at all.
    const std::wstring key = std::wstring(L"\\StringFileInfo\\040504B0\\") + name;
    wchar_t* value = nullptr;
    UINT length = 0;
    // Must stop the test on failure: value would still be null when the next line builds a string
    // from it.
    ASSERT_TRUE(::VerQueryValueW(info.data(), key.c_str(), reinterpret_cast<void**>(&value), &length)) << name;
    EXPECT_EQ(std::wstring(value), expected) << name;
  }
  VS_FIXEDFILEINFO* fixed = nullptr;
  UINT length = 0;
  ASSERT_TRUE(::VerQueryValueW(info.data(), L"\\", reinterpret_cast<void**>(&fixed), &length));
  EXPECT_EQ(fixed->dwFileType, static_cast<DWORD>(VFT_APP));
  // The numbers Windows compares: major, minor, patch, 0.
  unsigned major = 0, minor = 0, patch = 0;
  ASSERT_EQ(std::sscanf(FullVersion().c_str(), "%u.%u.%u", &major, &minor, &patch), 3);
  // Major sits in the high word and minor in the low one: 1.4 gives 0x00010004.
  EXPECT_EQ(fixed->dwFileVersionMS, major << 16 | minor);
  EXPECT_EQ(fixed->dwFileVersionLS, patch << 16);
  EXPECT_EQ(fixed->dwProductVersionMS, major << 16 | minor);
  EXPECT_EQ(fixed->dwProductVersionLS, patch << 16);
}

TEST_P(Resources, HasTheIconAndAManifestWithItsVersionUtf8AndLongPaths) {
  // Mapped as data, the program's code does not run; only its resources are looked up.
  const HMODULE exe = ::LoadLibraryExW(Beside(GetParam().file).c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
  ASSERT_NE(exe, nullptr);
  // 14 is RT_GROUP_ICON, 24 RT_MANIFEST: the RT_ names are narrow strings here.
  EXPECT_NE(::FindResourceW(exe, MAKEINTRESOURCEW(IDI_APPLICATION_ICON), MAKEINTRESOURCEW(14)), nullptr) << "no icon";
  const HRSRC found = ::FindResourceW(exe, MAKEINTRESOURCEW(1), MAKEINTRESOURCEW(24));
  ASSERT_NE(found, nullptr) << "no manifest";
  // The resource has no terminating zero, so its length comes from SizeofResource.
  const char* data = static_cast<const char*>(::LockResource(::LoadResource(exe, found)));
  const std::string manifest(data, ::SizeofResource(exe, found));
  EXPECT_NE(manifest.find(">UTF-8</activeCodePage>"), std::string::npos) << manifest;
  EXPECT_NE(manifest.find(">true</longPathAware>"), std::string::npos) << manifest;
  EXPECT_NE(manifest.find("version=\"" + FullVersion() + ".0\""), std::string::npos) << manifest;
  ::FreeLibrary(exe);
}

const Program kPrograms[] = {
    {L"pelikor-cli.exe", L"Pelikor \u2013 pr\u016Fvodn\u00ED program (pelikor-cli)"},
#ifdef PELIKOR_NATIVE_WINDOW
    {L"pelikor.exe", L"Pelikor \u2013 okno pro \u010Dten\u00ED a z\u00E1pis jednoho slotu (pelikor)"},
#endif
};

// Names go by position, so the command-line program must stay first in kPrograms. A third entry
// would be a second "window", and googletest refuses duplicate names.
INSTANTIATE_TEST_SUITE_P(Programs, Resources, ::testing::ValuesIn(kPrograms),
                         [](const auto& info) { return info.index == 0 ? std::string("companion") : std::string("window"); });

#ifdef PELIKOR_NATIVE_WINDOW
// The window's own icon beside the application's: one 32 x 32 picture in
// 24-bit colour (no transparent pixel); and the current look of the controls.
TEST(WindowResources, HasItsOwnWindowIconAndTheCurrentControls) {
  const HMODULE exe = ::LoadLibraryExW(Beside(L"pelikor.exe").c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
  ASSERT_NE(exe, nullptr);
  const HRSRC group = ::FindResourceW(exe, MAKEINTRESOURCEW(IDI_WINDOW_ICON), MAKEINTRESOURCEW(14));
  ASSERT_NE(group, nullptr) << "no window icon";
  // GRPICONDIR: reserved, type, count; then 14-byte entries: width, height, colours, reserved, planes, bit count, ...
  const auto* bytes = static_cast<const unsigned char*>(::LockResource(::LoadResource(exe, group)));
  // Two-byte fields are stored low byte first: bytes 1 and 0 give 1.
  const unsigned count = bytes[4] | bytes[5] << 8;
  ASSERT_EQ(count, 1u);
  // The entries start right after the six-byte header; the count check above ensures there is one
  // to read.
  const unsigned char* entry = bytes + 6;
  EXPECT_EQ(entry[0], 32);
  EXPECT_EQ(entry[1], 32);
  EXPECT_EQ(entry[6] | entry[7] << 8, 24);
  const HRSRC found = ::FindResourceW(exe, MAKEINTRESOURCEW(1), MAKEINTRESOURCEW(24));
  ASSERT_NE(found, nullptr);
  const std::string manifest(static_cast<const char*>(::LockResource(::LoadResource(exe, found))),
                             ::SizeofResource(exe, found));
  EXPECT_NE(manifest.find("Microsoft.Windows.Common-Controls"), std::string::npos) << manifest;
  ::FreeLibrary(exe);
}
#endif

}  // namespace
