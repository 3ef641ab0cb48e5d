#include <fstream>
#include <iterator>
#include <sstream>

#include "device/kernel_console.h"

namespace pelikor {

namespace {

std::string Slurp(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

bool NamedIn(const std::string& words, std::string_view name) {
  std::istringstream in(words);
  for (std::string w; in >> w;)
    if (w == name) return true;
  return false;
}

bool OnCommandLine(const std::string& cmdline, std::string_view name) {
  std::istringstream in(cmdline);
  for (std::string w; in >> w;) {
    if (w == "--") break;
    if (w.rfind("console=", 0) != 0) continue;
    std::string_view value = std::string_view(w).substr(8);
    value = value.substr(0, value.find(','));
    if (value.rfind("/dev/", 0) == 0) value.remove_prefix(5);
    if (value == name) return true;
  }
  return false;
}

}  // namespace

bool IsKernelConsole(std::string_view tty_name, const KernelRoots& roots) {
  if (tty_name.empty() || tty_name.find('/') != std::string_view::npos) return false;
  const std::filesystem::path tty = roots.sys / "class/tty";
  const std::string attribute = Slurp(tty / tty_name / "console");
  if (!attribute.empty() && attribute[0] == 'Y') return true;
  return NamedIn(Slurp(tty / "console/active"), tty_name) || OnCommandLine(Slurp(roots.proc / "cmdline"), tty_name);
}

}  // namespace pelikor
