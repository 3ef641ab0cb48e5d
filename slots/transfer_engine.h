#pragma once
// The one loop that moves many slots: reads or writes them in order over a
// link, one whole slot at a time, telling an observer as it goes. A stop is
// looked at only between slots, so no slot is ever left half done. The
// engine never sends the end command: ending the session is the caller's.

#include <chrono>
#include <optional>
#include <stop_token>
#include <vector>

#include "device/device_link.h"
#include "slots/slot_error.h"
#include "slots/slot_transfer.h"

namespace pelikor {

// One slot to write: what to put there, and what the caller last knew the
// device to hold (for the time estimate only: the slot is read anew).
struct WriteItem {
  int position = 0;
  SlotCells cells;
  std::optional<SlotImage> known;
};

// What became of one slot.
struct SlotOutcome {
  int position = 0;
  // Read: what was read. Written: what a read of the slot returns now, when
  // that is known (see WriteReport::now).
  std::optional<SlotImage> image;
  int cells_sent = 0;
  int unverified_from = -1;         // see WriteReport
  std::optional<SlotError> error;  // set when the slot failed
};

// Told of every slot as it begins and as it ends; called on the transfer's thread.
class TransferObserver {
 public:
  virtual ~TransferObserver() = default;
  // number counts from 1; time_left: this slot and the rest (TimeEstimate).
  virtual void SlotStarted(int position, int number, int total, std::chrono::milliseconds time_left) = 0;
  virtual void SlotFinished(const SlotOutcome& outcome) = 0;
};

enum class OnFailure {
  kEnd,    // the first failed slot ends the transfer
  kGoOn,   // go on with the next slot, unless the device is lost (LosesDevice)
};

enum class TransferEnd {
  kDone,     // every slot was tried (some may have failed under kGoOn)
  kStopped,  // stopped between slots
  kFailed,   // a slot failed and OnFailure::kEnd ended the transfer
  kLost,     // the device or the port was lost (see last_error)
};

struct TransferSummary {
  TransferEnd end = TransferEnd::kDone;
  int total = 0;
  int done = 0;     // slots finished, failed ones included
  int failed = 0;
  int changed = 0;  // writes that sent at least one cell
  std::optional<SlotError> last_error;  // the last slot failure
};

struct TransferRun {
  std::stop_token stop;
  OnFailure on_failure = OnFailure::kEnd;
};

[[nodiscard]] TransferSummary ReadSlots(DeviceLink& link, const std::vector<int>& positions,
                                        TransferObserver& observer, const TransferRun& run);
// before_send: called for each slot as WriteSlotImage says; a refused slot
// fails as any other (kRefused).
[[nodiscard]] TransferSummary WriteSlots(DeviceLink& link, const std::vector<WriteItem>& items, WriteOptions options,
                                         TransferObserver& observer, const TransferRun& run,
                                         const BeforeSend& before_send = {});

}  // namespace pelikor
