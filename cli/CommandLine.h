#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace quaverly::cli {

// Files analysed at once. The threads wait on the storage, not on the processor: a disk or a
// share answers several requests in flight faster than one after the other, whatever the cores.
constexpr std::size_t kDefaultJobs = 16;
constexpr std::size_t kMostJobs = 64;

struct Options {
    bool json = false;
    bool totals = false;
    bool recursive = false;
    bool exact = false; // add the standards-exact analysis to every output
    std::size_t jobs = kDefaultJobs;
    std::vector<std::string> paths; // native bytes, exactly as given
};

enum class ParseOutcome { Run, Exit, UsageError };

struct ParseResult {
    ParseOutcome outcome = ParseOutcome::Run;
    int exitCode = 0;
    std::string message; // the one-line message of a usage error
    Options options;
};

// Reads the command line; --help and --version print and ask to exit with 0.
// Needs a QCoreApplication for the program's name and version.
[[nodiscard]] ParseResult ParseCommandLine(int argc, char** argv);

} // namespace quaverly::cli
