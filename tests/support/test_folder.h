#pragma once
// A test's own empty folder under the temporary folder, named after a prefix,
// the process and the test. A parameterized test's "Name/param" is one folder
// there, not two, so that removing it leaves nothing behind.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>

#ifdef _WIN32
#include <windows.h>
#else
#include <unistd.h>
#endif

namespace pelikor::testing {

inline std::filesystem::path FreshTestFolder(const std::string& prefix) {
#ifdef _WIN32
  const auto process = static_cast<unsigned long>(::GetCurrentProcessId());
#else
  const auto process = static_cast<long>(::getpid());
#endif
  std::string test = ::testing::UnitTest::GetInstance()->current_test_info()->name();
  std::replace(test.begin(), test.end(), '/', '-');
  auto dir = std::filesystem::temp_directory_path() / (prefix + "-" + std::to_string(process) + "-" + test);
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  return dir;
}

}  // namespace pelikor::testing
