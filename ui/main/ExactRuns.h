#pragma once

#include "Formatting.h"

#include <atomic>
#include <string>
#include <vector>

namespace quaverly {

// The texts of the exact analysis the window shows on request. They read whole files, so they
// run on a worker thread: nothing here touches a window.

// The exact lines of one file, as the batch command's --exact prints them.
[[nodiscard]] std::string ExactFileLines(const std::string& path, const Separators& separators);

// The exact total line over the files, read one after another; stops between two files once
// `stop` is set.
[[nodiscard]] std::string ExactTotalLine(const std::vector<std::string>& paths,
                                         const Separators& separators,
                                         const std::atomic<bool>& stop);

} // namespace quaverly
