/*
 * Turns cell counts into planned pacing, then corrects the plan as slots finish. WriteEstimate
 * gives the plan for one slot; TimeEstimate holds the plans in order and scales those still ahead
 * by real time over planned time.
 */
#include "slots/transfer_estimate.h"

#include <numeric>

namespace pelikor {

using std::chrono::milliseconds;

milliseconds WriteEstimate(const SlotCells& wanted, const std::optional<SlotImage>& known, WriteOptions options) {
  int description_cells = 0;
  int message_cells = 0;
  if (known && options.diff_only) {
    const CellMask m = DifferingCells(*known, Wanted(wanted, *known));
    description_cells = static_cast<int>(m.description.count());
    message_cells = static_cast<int>(m.message.count());
  } else {
    // Without diff_only the whole description counts, even if wanted has none; a missing message
    // counts as long as the known one.
    if (wanted.description || !options.diff_only) description_cells = kDescriptionLength;
    if (wanted.message) message_cells = static_cast<int>(wanted.message->size());
    else if (known) message_cells = static_cast<int>(known->message.size());
  }
  milliseconds total{0};
  if (options.diff_only || !Known(wanted)) total += ReadPacing();
  total += WritePacing(description_cells, message_cells);
  if (options.verify && description_cells + message_cells > 0) total += ReadPacing();
  return total;
}

TimeEstimate::TimeEstimate(std::vector<milliseconds> planned) : planned_(std::move(planned)) {}

milliseconds TimeEstimate::Total() const { return std::accumulate(planned_.begin(), planned_.end(), milliseconds{0}); }

milliseconds TimeEstimate::Left(std::size_t index, std::chrono::steady_clock::duration elapsed) const {
  if (index >= planned_.size()) return milliseconds{0};
  const auto begin = planned_.begin();
  const auto at = begin + static_cast<std::ptrdiff_t>(index);
  const milliseconds done = std::accumulate(begin, at, milliseconds{0});
  const milliseconds rest = std::accumulate(at, planned_.end(), milliseconds{0});
  // Nothing to compare with yet, or a plan of zero that must not become the divisor.
  if (index == 0 || done.count() <= 0) return rest;
  const double scale = std::chrono::duration<double>(elapsed) / std::chrono::duration<double>(done);
  // Plans of 100, 100 and 100 ms with 150 ms gone at index 1: rest 200, scale 1.5, so 300 ms; the
  // 0.5 rounds to the nearest.
  return milliseconds{static_cast<long long>(static_cast<double>(rest.count()) * scale + 0.5)};
}

}  // namespace pelikor
