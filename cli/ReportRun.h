#pragma once

#include "CommandLine.h"
#include "Formatting.h"

#include <cstdio>
#include <ostream>

namespace quaverly::cli {

struct Streams {
    std::ostream& out;
    std::ostream& err;
    bool showProgress = false; // a progress line on err, for a terminal
};

// Analyses every collected file with one re-used analyser and prints as the options ask.
// Returns the exit status: 0 when every verdict was True, 1 otherwise.
[[nodiscard]] int RunReport(const Options& options, const Separators& separators,
                            const Streams& streams);

} // namespace quaverly::cli
