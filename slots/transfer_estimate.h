#pragma once
// How long a transfer of many slots has left: the pacing each slot needs,
// scaled by how the slots done so far compared with theirs.

#include <chrono>
#include <optional>
#include <vector>

#include "slots/slot_transfer.h"

namespace pelikor {

// A read's is ReadPacing(). The pacing of one slot's write: the first read, the cells to send (those
// that differ from known, else every cell that wanted sets) and the read back.
[[nodiscard]] std::chrono::milliseconds WriteEstimate(const SlotCells& wanted, const std::optional<SlotImage>& known,
                                                      WriteOptions options);

class TimeEstimate {
 public:
  // One planned duration for each slot, in the order they are done.
  explicit TimeEstimate(std::vector<std::chrono::milliseconds> planned);

  // Before slot index (0-based) begins, after elapsed since the first began:
  // the time that slot and the rest still need. The plan alone until a slot
  // is done; from then on the plan scaled by elapsed over what the done
  // slots were planned to take, since a device or a port can be slower (or,
  // when few cells differ, a write faster) than the plan.
  [[nodiscard]] std::chrono::milliseconds Left(std::size_t index, std::chrono::steady_clock::duration elapsed) const;

  [[nodiscard]] std::chrono::milliseconds Total() const;

 private:
  std::vector<std::chrono::milliseconds> planned_;
};

}  // namespace pelikor
