/*
 * Keeps one atomic, process-wide tally of abandoned calls; it only ever goes up.
 */
#include "midi/backend/bounded_call.h"

namespace pelikor::midi::backend {
namespace {

std::atomic<int> abandoned{0};

}  // namespace

int AbandonedCalls() { return abandoned.load(); }
void CountAbandoned() { abandoned.fetch_add(1); }

}  // namespace pelikor::midi::backend
