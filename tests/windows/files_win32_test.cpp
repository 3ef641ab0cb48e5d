// Reading and replacing files on Windows (core/files_win32.cpp), in a folder
// of its own under the temporary folder.

#define WIN32_LEAN_AND_MEAN
#define NOMINMAX
#include <windows.h>
#undef ReplaceFile  // windows.h's own, by a macro

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>

#include "core/files.h"
#include "tests/support/test_folder.h"

namespace pelikor {
namespace {

namespace fs = std::filesystem;

class Files : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = pelikor::testing::FreshTestFolder("pelikor-files");
  }
  void TearDown() override { fs::remove_all(dir); }

  // The UTF-8 name the programs pass for p.
  static std::string Utf8(const fs::path& p) {
    const auto u8 = p.u8string();
    return std::string(u8.begin(), u8.end());
  }
  static std::string Slurp(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }
  // Nothing but these names in the folder: no temporary file left behind.
  void ExpectOnly(const std::set<std::wstring>& names) {
    std::set<std::wstring> found;
    for (const auto& e : fs::directory_iterator(dir)) found.insert(e.path().filename().wstring());
    EXPECT_EQ(found, names);
  }

  fs::path dir;
};

TEST_F(Files, ReplaceWritesANewFileAndReplacesAnOldOneWhole) {
  const fs::path target = dir / "b.json";
  ASSERT_TRUE(ReplaceFile(Utf8(target), "first").ok());
  EXPECT_EQ(Slurp(target), "first");
  ASSERT_TRUE(ReplaceFile(Utf8(target), std::string("second\0\r\n", 9)).ok());
  EXPECT_EQ(Slurp(target), std::string("second\0\r\n", 9));  // bytes as given: no text mode
  ASSERT_TRUE(ReplaceFile(Utf8(target), "").ok());
  EXPECT_EQ(fs::file_size(target), 0u);
  ExpectOnly({L"b.json"});
}

TEST_F(Files, CzechNamesAreTheSystemsWideNames) {
  const fs::path target = dir / L"záloha řádků.json";
  ASSERT_TRUE(ReplaceFile(Utf8(target), "ř").ok());
  EXPECT_TRUE(fs::exists(target));
  const auto back = ReadWholeFile(Utf8(target), 100);
  ASSERT_TRUE(back);
  EXPECT_EQ(*back, "ř");
  EXPECT_TRUE(CheckReplaceable(Utf8(target)).ok());
  ExpectOnly({L"záloha řádků.json"});
}

TEST_F(Files, FoldersAndMissingPlacesAreRefused) {
  EXPECT_EQ(ReplaceFile(Utf8(dir), "x").code, FileErrc::kIsADirectory);
  EXPECT_EQ(ReplaceFile(Utf8(dir / "."), "x").code, FileErrc::kIsADirectory);
  const FileError missing = ReplaceFile(Utf8(dir / "none" / "b.json"), "x");
  EXPECT_EQ(missing.code, FileErrc::kCannotOpen);
  EXPECT_EQ(missing.sys_errno, ENOENT);
  EXPECT_EQ(CheckReplaceable(Utf8(dir / "none" / "b.json")).code, FileErrc::kCannotOpen);
  EXPECT_EQ(ReadWholeFile(Utf8(dir), 100).error().code, FileErrc::kIsADirectory);
  const auto absent = ReadWholeFile(Utf8(dir / "absent.json"), 100);
  ASSERT_FALSE(absent);
  EXPECT_EQ(absent.error().code, FileErrc::kCannotOpen);
  EXPECT_EQ(absent.error().sys_errno, ENOENT);
  ExpectOnly({});
}

TEST_F(Files, ReadStopsAtTheLimit) {
  const fs::path f = dir / "big.json";
  ASSERT_TRUE(ReplaceFile(Utf8(f), std::string(101, 'x')).ok());
  EXPECT_EQ(ReadWholeFile(Utf8(f), 100).error().code, FileErrc::kTooLarge);
  const auto exact = ReadWholeFile(Utf8(f), 101);
  ASSERT_TRUE(exact);
  EXPECT_EQ(exact->size(), 101u);
}

TEST_F(Files, AFileHeldOpenElsewhereIsLeftAsItWas) {
  const fs::path target = dir / "held.json";
  ASSERT_TRUE(ReplaceFile(Utf8(target), "old").ok());
  // Held without delete sharing, as an editor may: the move over it fails.
  const HANDLE h = ::CreateFileW(target.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
  ASSERT_NE(h, INVALID_HANDLE_VALUE);
  const FileError e = ReplaceFile(Utf8(target), "new");
  ::CloseHandle(h);
  EXPECT_EQ(e.code, FileErrc::kCannotReplace);
  EXPECT_EQ(Slurp(target), "old");
  ExpectOnly({L"held.json"});
}

TEST_F(Files, ADeviceIsNotReadAsAFile) {
  EXPECT_EQ(ReadWholeFile("NUL", 100).error().code, FileErrc::kNotRegular);
}

// A replacement killed before its move leaves its temporary file; the next
// replacement of the same target removes it, and nothing that only looks like one.
TEST_F(Files, TheNextReplacementRemovesAKilledOnesTemporaryFile) {
  const auto plant = [&](const std::wstring& name) {
    std::ofstream(dir / name) << "half a backup";
    fs::last_write_time(dir / name, fs::file_time_type::clock::now() - std::chrono::hours(1));
  };
  plant(L".b.json.Ab3dEf6hIj9K.tmp");
  const std::set<std::wstring> kept = {L".b.json.Ab3dEf6hIj9.tmp", L".b.json.Ab3dEf6h-j9K.tmp",
                                       L".c.json.Ab3dEf6hIj9K.tmp", L"b.json.Ab3dEf6hIj9K.tmp",
                                       L".b.json.HeldHeldHeld.tmp"};
  for (const auto& name : kept) plant(name);
  std::ofstream(dir / L".b.json.NewNewNewNew.tmp") << "being written";
  // Held as a writer holds its temporary file: without sharing.
  const HANDLE h = ::CreateFileW((dir / L".b.json.HeldHeldHeld.tmp").c_str(), GENERIC_WRITE, 0, nullptr,
                                 OPEN_EXISTING, 0, nullptr);
  ASSERT_NE(h, INVALID_HANDLE_VALUE);
  ASSERT_TRUE(ReplaceFile(Utf8(dir / "b.json"), "whole").ok());
  ::CloseHandle(h);
  std::set<std::wstring> left = kept;
  left.insert({L"b.json", L".b.json.NewNewNewNew.tmp"});
  ExpectOnly(left);
}

}  // namespace
}  // namespace pelikor
