#pragma once
// A device that goes silent and one whose line hangs up, each after 40
// commands, with what a full backup must then say about slot 1.

#include <string>
#include <vector>

#include "sim/simulated_device.h"

namespace pelikor::testing {

struct LostDeviceCase {
  sim::Faults faults;
  std::vector<int> addresses;  // where slot 1's read may fail
  std::string why;
};

// Answered: the probe, slot 0 (bank, 16 characters, the cross-check, 6
// bytes), slot 1's bank and 14 characters (to address 45). A hang-up after
// that reply takes it along unless it was read first.
inline std::vector<LostDeviceCase> LostDeviceCases() {
  sim::Faults silent;
  silent.silent_after = 40;
  sim::Faults lost;
  lost.hangup_after = 40;
  return {
      {silent, {46}, "Zařízení neodpovídá."},
      {lost, {45, 46}, "Port přestal fungovat: zařízení bylo odpojeno, nebo port zmizel."},
  };
}

}  // namespace pelikor::testing
