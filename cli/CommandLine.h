#pragma once

#include "FilesInFlight.h"

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

namespace quaverly::cli {

// What a run prints: a record for each file, only the totals, only the files that have problems
// (--check), or what was mended (--fix). A check and a repair print text only.
enum class OutputKind { Records, Totals, Check, Fix };
enum class OutputFormat { Text, Json, Csv };

struct OutputMode {
    OutputKind kind = OutputKind::Records;
    OutputFormat format = OutputFormat::Text;
};

// Files analysed at once at most when --jobs does not say: a run starts with kFilesInFlight.
constexpr std::size_t kDefaultJobs = kMostFilesInFlight;
constexpr std::size_t kMostJobs = 64;

struct Options {
    OutputMode output;
    bool recursive = false;
    bool exact = true;                    // the standards-exact analysis; off with --estimate
    bool thorough = false;                // also decode every Layer III granule's code words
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

// Reads the arguments after the program's name, every one as the bytes it is. `program` and
// `version` are what --help and --version name.
[[nodiscard]] ParseResult ParseCommandLine(const std::vector<std::string>& arguments,
                                           const std::string& program, const std::string& version);

} // namespace quaverly::cli
