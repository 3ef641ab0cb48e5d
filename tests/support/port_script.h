#pragma once
// A named pipe that a scripted port source (device/scripted_port_source.h)
// watches, and the test's end of it: each Plug or Unplug is one line.

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "device/port_list.h"
#include "device/unique_fd.h"
#include "tests/support/port_samples.h"

namespace pelikor::testing {

class PortScript {
 public:
  PortScript() {
    std::string folder = (std::filesystem::temp_directory_path() / "pelikor-ports-XXXXXX").string();
    if (::mkdtemp(folder.data()) == nullptr) std::abort();
    folder_ = folder;
    path_ = (folder_ / "events").string();
    if (::mkfifo(path_.c_str(), 0600) != 0) std::abort();
    writer_ = UniqueFd(::open(path_.c_str(), O_RDWR | O_NONBLOCK | O_CLOEXEC));
    if (!writer_) std::abort();
  }
  ~PortScript() {
    writer_.reset();
    std::error_code ignored;
    std::filesystem::remove_all(folder_, ignored);
  }
  PortScript(const PortScript&) = delete;
  PortScript& operator=(const PortScript&) = delete;

  [[nodiscard]] const std::string& path() const { return path_; }
  // A folder of the test's own, gone with the script.
  [[nodiscard]] const std::filesystem::path& folder() const { return folder_; }

  void Write(const std::string& line) {
    const std::string l = line + '\n';
    if (::write(writer_.get(), l.data(), l.size()) != static_cast<ssize_t>(l.size())) std::abort();
  }
  void Plug(const PortInfo& p) {
    Write("plug " + p.path + ";by-id=" + p.by_id + ";vendor=" + p.vendor + ";product=" + p.product +
          ";serial=" + p.serial + ";driver=" + p.driver);
  }
  void Unplug(const std::string& path) { Write("unplug " + path); }

 private:
  std::filesystem::path folder_;
  std::string path_;
  UniqueFd writer_;
};

}  // namespace pelikor::testing
