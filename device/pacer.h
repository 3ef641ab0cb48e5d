#pragma once
// The pacing waits between commands. The device needs them to store and
// fetch; tests that check content, not timing, put a pacer that does not sleep.

#include <chrono>

namespace pelikor {

class Pacer {
 public:
  virtual ~Pacer() = default;
  // Returns no sooner than duration after the call.
  virtual void Wait(std::chrono::milliseconds duration) = 0;
};

// Sleeps each wait, waking as close after its end as the system allows.
class SleepingPacer final : public Pacer {
 public:
  void Wait(std::chrono::milliseconds duration) override;
};

// The process's one sleeping pacer, the default of every link.
[[nodiscard]] Pacer& RealTimePacer();

}  // namespace pelikor
