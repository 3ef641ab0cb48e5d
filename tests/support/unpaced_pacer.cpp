// Linked into pelikor-cli-unpaced ahead of the device library: its
// RealTimePacer, the default of every link, records nothing and does not
// sleep, so that the companion's content tests run at the wire's own speed.
// The device library's definition is then never pulled in.

#include "device/pacer.h"

namespace pelikor {
namespace {

class UnpacedPacer final : public Pacer {
 public:
  void Wait(std::chrono::milliseconds) override {}
};

}  // namespace

Pacer& RealTimePacer() {
  static UnpacedPacer pacer;
  return pacer;
}

}  // namespace pelikor
