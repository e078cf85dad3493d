#pragma once

#include "FilesInFlight.h"

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

namespace quaverly::cli {

enum class OutputFormat { Text, Json, Csv };

// Files analysed at once when --jobs does not say.
constexpr std::size_t kDefaultJobs = kFilesInFlight;
constexpr std::size_t kMostJobs = 64;

struct Options {
    OutputFormat format = OutputFormat::Text;
    bool totals = false;
    bool recursive = false;
    bool exact = true;                    // the standards-exact analysis; off with --estimate
    bool check = false;                   // only the files with problems, and their codes
    bool thorough = false;                // also decode every Layer III granule's code words
    bool fix = false;                     // mend what a lossless repair can mend
    bool dryRun = false;                  // with fix: say what it would do, write nothing
    bool backup = true;                   // with fix: keep the original as NAME.bak
    std::optional<std::string> filesFrom; // a file of paths, "-" for standard input
    bool nullSeparated = false;           // the paths of filesFrom end in NUL, not a line end
    std::size_t jobs = kDefaultJobs;      // files analysed at once
    std::vector<std::string> paths;       // native bytes, exactly as given
};

enum class ParseOutcome { Run, Exit, UsageError };

struct ParseResult {
    ParseOutcome outcome = ParseOutcome::Run;
    std::string output;  // what --help or --version print before the exit
    std::string message; // the one-line message of a usage error, raw: it may name an option
    Options options;
};

// Reads the command line, every argument as the bytes it is. Needs a QCoreApplication for the
// program's name and version.
[[nodiscard]] ParseResult ParseCommandLine(int argc, char** argv);

} // namespace quaverly::cli
