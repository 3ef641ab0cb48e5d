/*
 * Hands each wait to the platform's sleep, through a pacer built on first use.
 */
#include "device/pacer.h"

#include "device/serial_platform.h"

namespace pelikor {

void SleepingPacer::Wait(std::chrono::milliseconds duration) { platform::SleepAtLeast(duration); }

Pacer& RealTimePacer() {
  static SleepingPacer pacer;
  return pacer;
}

}  // namespace pelikor
