#pragma once
// Whether a tty is the kernel's console (Linux): the line the kernel writes
// its messages to, and often a login prompt or a virtual machine's only
// terminal. Nothing may probe it unasked: the probe would switch it to the
// device's line settings and write to it.

#include <filesystem>
#include <string_view>

namespace pelikor {

// Where the kernel tells: sysfs and procfs, replaced by a folder of their
// own in tests.
struct KernelRoots {
  std::filesystem::path sys = "/sys";
  std::filesystem::path proc = "/proc";
};

// True when the tty (its name as /dev and sysfs have it: "ttyS0") is a
// console: its sysfs attribute "console" is Y, class/tty/console/active names
// it, or the kernel command line has console=NAME (with or without its
// ",38400n8"; the words after "--" are init's and do not count).
[[nodiscard]] bool IsKernelConsole(std::string_view tty_name, const KernelRoots& roots = {});

}  // namespace pelikor
