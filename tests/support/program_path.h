#pragma once
// Where a test finds a program it runs: the path in the environment variable,
// if set and not empty (for copies of the programs, as when the tests run as
// an unprivileged user who cannot read the build tree), else the one built.

#include <cstdlib>

namespace pelikor::testing {

inline const char* ProgramPath(const char* variable, const char* built) {
  const char* set = std::getenv(variable);
  return set && *set ? set : built;
}

}  // namespace pelikor::testing
