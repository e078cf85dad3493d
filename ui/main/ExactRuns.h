#pragma once

#include "ExactAnalysis.h"

#include <atomic>
#include <cstddef>
#include <functional>
#include <string>
#include <vector>

namespace quaverly {

// The exact analysis the window runs on request. It reads whole files, so it runs on a worker
// thread: nothing here touches a window. Once `stop` is set, the file being read ends at its
// next block (as Stopped) and no further file is read.

[[nodiscard]] ExactResult AnalyseExactly(const std::string& path, const std::atomic<bool>& stop);

// Each file in list order, its result handed to `analysed` with its index as soon as it and
// every file before it are known; a file cut short by the stop is not handed over. Several files
// are read at once, each on a thread of its own, so that slow storage has requests in flight.
void AnalyseEachExactly(const std::vector<std::string>& paths, const std::atomic<bool>& stop,
                        const std::function<void(std::size_t, const ExactResult&)>& analysed);

} // namespace quaverly
