/*
 * Makes a randomly named directory under the system's temporary path, hands out paths inside it,
 * and deletes the whole tree on destruction.
 */
#pragma once
// A fresh folder for one test's collection files, removed afterwards.

#include <filesystem>
#include <random>
#include <string>

namespace pelikor::test {

class TempFolder {
 public:
  TempFolder() {
    std::random_device rd;
    path_ = std::filesystem::temp_directory_path() / ("pelikor-coll-" + std::to_string(rd()) + std::to_string(rd()));
    std::filesystem::create_directories(path_);
  }
  // A copy would share path_, and whichever object died first would delete the folder under the
  // other.
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;
  ~TempFolder() {
    std::error_code ec;
    // Restores owner rights in case a test removed them, which could block the deletion.
    std::filesystem::permissions(path_, std::filesystem::perms::owner_all, std::filesystem::perm_options::add, ec);
    std::filesystem::remove_all(path_, ec);
  }
  [[nodiscard]] std::string File(const std::string& name) const { return (path_ / name).string(); }
  [[nodiscard]] const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

}  // namespace pelikor::test
