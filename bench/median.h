#pragma once
// The median of a benchmark's runs: the figure to quote on a noisy machine.

#include <algorithm>
#include <vector>

namespace pelikor::bench {

inline double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v.size() % 2 ? v[v.size() / 2] : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2;
}

}  // namespace pelikor::bench
