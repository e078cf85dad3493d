#pragma once

#include "CommandLine.h"
#include "Formatting.h"
#include "StandardOutput.h"

#include <ostream>

namespace quaverly::cli {

struct Streams {
    std::ostream& out;
    std::ostream& err;
    bool outIsTerminal = false;       // each record is flushed as soon as it is written
    bool errIsTerminal = false;       // a long run shows its progress there
    StandardOutput* output = nullptr; // out's buffer, told where each record ends
};

// Analyses every file the paths and the list stand for, on the options' jobs, and prints as the
// options ask; every file that cannot be analysed gets a line on err saying why. Returns the
// exit status (ExitStatus.h); it stops at the first output the stream cannot take, and the
// caller, which knows the stream's target, says why. A SIGINT, SIGTERM or SIGHUP stops it too:
// it takes no new file, drops the record of one it had not done, writes what it has with
// --check's and --fix's closing lines over the files done, and returns 128 + the signal.
[[nodiscard]] int RunReport(const Options& options, const Separators& separators,
                            const Streams& streams);

} // namespace quaverly::cli
