/*
 * Keeps process-wide tallies, atomic because callers and the calls' own threads change them.
 */
#include "midi/backend/bounded_call.h"

namespace pelikor::midi::backend {
namespace {

// Only grows: an abandoned call that returns later stays counted.
std::atomic<int> abandoned{0};
std::atomic<int> under_way{0};

}  // namespace

int AbandonedCalls() { return abandoned.load(); }
void CountAbandoned() { abandoned.fetch_add(1); }
int CallsUnderWay() { return under_way.load(); }
void CountCallStarted() { under_way.fetch_add(1); }
void CountCallEnded() { under_way.fetch_sub(1); }

}  // namespace pelikor::midi::backend
