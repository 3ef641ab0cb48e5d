/*
 * Reads and writes share Run(), which keeps the counts, the time estimate, the observer calls and
 * the reasons to end. ReadSlots and WriteSlots hand it the positions, a planned time for each, and
 * a lambda that does slot i and puts the link's result into a SlotOutcome. A slot's error travels
 * as a value in that outcome, and Run() decides whether it ends the transfer.
 */
#include "slots/transfer_engine.h"

#include <functional>

#include "slots/transfer_estimate.h"

namespace pelikor {

namespace {

using Clock = std::chrono::steady_clock;

// Runs one slot after another; slot(i) does slot i and says what became of it.
TransferSummary Run(const std::vector<int>& positions, const std::vector<std::chrono::milliseconds>& planned,
                    TransferObserver& observer, const TransferRun& run,
                    const std::function<SlotOutcome(std::size_t)>& slot) {
  TransferSummary summary;
  summary.total = static_cast<int>(positions.size());
  const TimeEstimate estimate(planned);
  const Clock::time_point begun = Clock::now();
  for (std::size_t i = 0; i < positions.size(); ++i) {
    // Looked at before SlotStarted, so a stop never leaves the observer with a started slot and no
    // finish. A stop that comes during the last slot is not seen, and the end stays kDone.
    if (run.stop.stop_requested()) {
      summary.end = TransferEnd::kStopped;
      return summary;
    }
    observer.SlotStarted(positions[i], static_cast<int>(i) + 1, summary.total, estimate.Left(i, Clock::now() - begun));
    const SlotOutcome outcome = slot(i);
    ++summary.done;
    if (outcome.cells_sent > 0) ++summary.changed;
    observer.SlotFinished(outcome);
    if (!outcome.error) continue;
    ++summary.failed;
    summary.last_error = outcome.error;
    // Tested before on_failure, so a lost device gives kLost under kEnd as well as under kGoOn.
    if (LosesDevice(*outcome.error)) {
      summary.end = TransferEnd::kLost;
      return summary;
    }
    if (run.on_failure == OnFailure::kEnd) {
      summary.end = TransferEnd::kFailed;
      return summary;
    }
  }
  return summary;
}

}  // namespace

TransferSummary ReadSlots(DeviceLink& link, const std::vector<int>& positions, TransferObserver& observer,
                          const TransferRun& run) {
  const std::vector<std::chrono::milliseconds> planned(positions.size(), ReadPacing());
  return Run(positions, planned, observer, run, [&](std::size_t i) {
    SlotOutcome o{positions[i], {}, 0, -1, {}};
    auto image = ReadSlotImage(link, AddressOf(positions[i]));
    if (image)
      o.image = std::move(*image);
    else
      o.error = image.error();
    return o;
  });
}

TransferSummary WriteSlots(DeviceLink& link, const std::vector<WriteItem>& items, WriteOptions options,
                           TransferObserver& observer, const TransferRun& run, const BeforeSend& before_send) {
  // Both lists get one element per item, so index i means the same slot in them and in items.
  std::vector<int> positions;
  std::vector<std::chrono::milliseconds> planned;
  for (const WriteItem& item : items) {
    positions.push_back(item.position);
    planned.push_back(WriteEstimate(item.cells, item.known, options));
  }
  return Run(positions, planned, observer, run, [&](std::size_t i) {
    SlotOutcome o{items[i].position, {}, 0, -1, {}};
    auto report = WriteSlotImage(link, AddressOf(items[i].position), items[i].cells, options, before_send);
    if (!report) {
      o.error = report.error();
      return o;
    }
    o.image = std::move(report->now);
    o.cells_sent = report->cells_sent;
    o.unverified_from = report->unverified_from;
    return o;
  });
}

}  // namespace pelikor
