#pragma once

#include <string>
#include <vector>

namespace quaverly::cli {

struct Options {
    bool json = false;
    bool totals = false;
    bool recursive = false;
    bool exact = false;             // add the standards-exact analysis to every output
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
