#pragma once

#include <cstddef>

namespace quaverly {

// How many files a run over a list keeps in flight. The work on a file is mostly waiting for its
// open and its few reads, and a disk, an SSD or a share answers many requests in flight sooner
// than the same requests one after the other, whatever the cores.
inline constexpr std::size_t kFilesInFlight = 16;

// How many a run may take on while its files keep it waiting: a cold disk here gave 6,000 heads
// in 55 ms with 64 in flight and in 80 ms with 16, while on a warm cache every thread past 16
// only costs its start.
inline constexpr std::size_t kMostFilesInFlight = 64;

// Results that may wait, per thread, behind a slower file: enough that one slow file (a long walk
// of every frame, a slow open) does not stall the other threads, and that idle threads are woken
// for a run of files rather than one each (on few cores a wake per file costs more than the
// file); few enough that the waiting results stay small: the read buffers belong to the threads,
// not to the results.
inline constexpr std::size_t kWaitingResultsPerThread = 16;

} // namespace quaverly
