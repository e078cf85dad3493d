/*
 * Passes a stop signal from its handler to polling code through two atomics.
 */
#include "StopRequest.h"

#include "SystemCalls.h"

#include <atomic>

namespace {

static_assert(std::atomic<bool>::is_always_lock_free && std::atomic<int>::is_always_lock_free,
              "a signal handler may touch only lock-free atomics");

std::atomic<bool> gStopRequested{false};
std::atomic<int> gStopSignal{0};

} // namespace

extern "C" void QuaverlyNoteStopSignal(int signal) {
    int none = 0;
    // Keeps the first signal: a later one finds a nonzero value and changes nothing.
    gStopSignal.compare_exchange_strong(none, signal);
    // Set after the number, so whoever sees true finds StopSignal() already set.
    gStopRequested = true;
}

namespace quaverly::system {

const std::atomic<bool>& StopRequested() {
    return gStopRequested;
}

int StopSignal() {
    return gStopSignal;
}

} // namespace quaverly::system
