/*
 * Turns the command's arguments into a ParseResult: a usage error, a text to print before exiting,
 * or the options of a run. One table of declarations feeds both the parser and the help text. The
 * arguments go through the parser first, then the requests for help or version, then the checks
 * for options that clash, and only then are the options filled in. That last step relies on the
 * checks before it and tests nothing again but the number of jobs.
 */
#include "CommandLine.h"

#include "ArgumentParser.h"
#include "HeadSize.h"
#include "HelpText.h"

#include <algorithm>
#include <optional>
#include <utility>

namespace quaverly::cli {
namespace {

// Printed after the help text. Nothing ties these lines to the code that sets the statuses, so a
// change there has to be made here by hand.
constexpr const char* kExitStatuses =
    "\nExit status:\n"
    "  0  every file was analysed (with --estimate: every report's verdict was True)\n"
    "  1  a file or folder could not be analysed (with --check: checked); standard error says\n"
    "     which and why\n"
    "  2  a usage error, or the list of --files-from cannot be read\n"
    "  3  the output cannot be written\n"
    "  4  with --check: every file was checked, and some have problems; with --fix: some keep\n"
    "     a problem\n";

ParseResult UsageError(const std::string& message) {
    ParseResult result;
    result.outcome = ParseOutcome::UsageError;
    result.message = message;
    return result;
}

// A whole number from 1 to kMostJobs, in plain decimal digits (leading zeros allowed).
std::optional<std::size_t> JobCount(const std::string& text) {
    // The test for empty is needed on its own, since all_of is true for an empty range. Signs,
    // spaces and a decimal point all fail the digit test.
    if (text.empty() ||
        !std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; })) {
        return std::nullopt;
    }
    // Strips leading zeros: "0008" becomes "8". For "000" the search finds nothing and returns
    // npos, which min turns into the size, so the result is empty and zero is refused just below.
    const std::string digits = text.substr(std::min(text.find_first_not_of('0'), text.size()));
    // Comparing lengths first keeps std::stoul from throwing on a number too long for its type. It
    // has to follow the stripping, or a small number with many zeros in front would be refused.
    if (digits.empty() || digits.size() > std::to_string(kMostJobs).size()) {
        return std::nullopt;
    }
    const std::size_t count = std::stoul(digits);
    // Still needed after the length test: a number with as many digits as kMostJobs can be larger
    // than it.
    if (count > kMostJobs) {
        return std::nullopt;
    }
    return count;
}

constexpr const char* kDescription = "Reports the MPEG audio facts of files, or the total play "
                                     "time and size of folders. A folder stands for its *.mp3 "
                                     "files.";

// Every option the command knows, in the order the help lists them.
std::vector<OptionDeclaration> Declarations() {
    // Each entry holds the names without dashes, the value's name and the help line. An empty
    // value name makes the option a plain flag, and ArgumentParser then refuses --json=x. The
    // names are looked up again as string literals further down, where a misspelt or renamed one
    // is not caught by the compiler: isSet just answers false.
    return {
        {{"json"},
         "",
         "Print one JSON object per file per line; with --totals, only the totals object."},
        {{"csv"},
         "",
         "Print a CSV table: a header row, then one row per file (with --totals: one row of "
         "totals)."},
        {{"totals"}, "", "Print only the total time and size."},
        {{"recursive"}, "", "Include the files of subfolders."},
        {{"exact"},
         "",
         "The default: run a standards-exact analysis (ID3v2 tags skipped, every frame confirmed "
         "by the next, the Xing/Info/VBRI frame read or every frame counted). The report "
         "describes the audio it measured, from its first frame, and its exact lines follow; the "
         "totals give the exact total first; --json gains an \"exact\" object. Lengths are "
         "rounded to the nearest millisecond, the average bit rate is in bit/s, and the gapless "
         "length (where a LAME tag gives them) leaves out the encoder's delay and padding. A "
         "file counts as analysed when its audio was measured."},
        {{"estimate"},
         "",
         "Leave the exact analysis out: only the window's report, whose length is its estimate "
         "from the first " +
             std::to_string(kHeadSize) +
             " bytes, and the exit status follows the report's verdict."},
        {{"check"},
         "",
         "Read every file whole, walk and check every frame, and print only the files that have "
         "problems (truncated, junk, damaged audio, a wrong frame count...), one line each with "
         "their codes, then how many there are. The exit status says whether any has: 4, or 1 "
         "when a file could not be checked (see the manual page for the codes)."},
        {{"thorough"},
         "",
         "Also decode the Huffman code words of every Layer III granule (no dequantisation, no "
         "synthesis): finds damaged audio in files without a LAME tag. Reads every file whole."},
        {{"fix"},
         "",
         "Mend each file in place whose problems a lossless repair can mend (junk before, between "
         "or after the frames, a last frame cut short, a Xing or Info frame's wrong counts, a "
         "variable bit rate without a Xing frame), keeping every frame and tag byte for byte, and "
         "keep the original as NAME.bak. Prints one line per file. Exit status 0 when every file "
         "is clean afterwards, 4 when one keeps a problem, 1 when one could not be read or "
         "written."},
        {{"dry-run"}, "", "With --fix: say what it would mend; write nothing."},
        {{"no-backup"}, "", "With --fix: keep no NAME.bak of the original."},
        {{"jobs"},
         "N",
         "Analyse up to N files at once (1 to " + std::to_string(kMostJobs) + ", default " +
             std::to_string(kDefaultJobs) + "): " + std::to_string(kFilesInFlight) +
             " at first, more only while the files are slow to come. The output is the same "
             "whatever N: more files in flight make a cold cache, a spinning disk or a network "
             "share answer sooner."},
        {{"files-from"},
         "FILE",
         "Also read paths from FILE, one per line (- for standard input), each analysed as soon "
         "as it is read."},
        {{"null"},
         "",
         "The paths of --files-from end in a NUL byte, not a line end (find -print0)."},
        // The help has always offered these three in these words, and scripts may call them.
        {{"h", "help"}, "", "Displays help on commandline options."},
        {{"help-all"}, "", "Displays help including Qt specific options."},
        {{"v", "version"}, "", "Displays version information."},
    };
}

// Unlike the constexpr strings above, this vector is built during static initialisation, so help
// must not be asked for from another global's constructor.
const std::vector<PositionalDeclaration> kPositional = {
    {"PATH", "A file or a folder.", "[PATH...]"},
};

// --help and --version: what they print, when one is given.
std::optional<ParseResult> InformationAsked(const ArgumentParser& parser,
                                            const std::string& program,
                                            const std::string& version) {
    // Help wins over version when both are given. The names "help" and "version" also cover -h and
    // -v, because the parser marks the declaration, not the spelling that was used.
    ParseResult result;
    result.outcome = ParseOutcome::Exit;
    if (parser.isSet("help") || parser.isSet("help-all")) {
        // The declarations are built afresh here, as the parser keeps its own copy private.
        result.output =
            HelpText(program, kDescription, Declarations(), kPositional) + kExitStatuses;
        return result;
    }
    if (parser.isSet("version")) {
        result.output = program + " " + version + "\n";
        return result;
    }
    return std::nullopt;
}

// Options that cannot go together, or a run with nothing to analyse.
std::optional<std::string> Conflict(const ArgumentParser& parser) {
    // Options are written with their dashes here so that the same literal serves the message; the
    // parser knows them without, hence the step over the first two characters.
    const auto given = [&parser](const char* option) {
        return parser.isSet(option + 2);
    };
    // The first clash found is the one reported. --exact is the default anyway, and is declared as
    // an option so that it can be given, and refused beside --estimate.
    for (const auto& [one, other] :
         {std::pair{"--json", "--csv"}, std::pair{"--exact", "--estimate"},
          std::pair{"--thorough", "--estimate"}}) {
        if (given(one) && given(other)) {
            return std::string(one) + " and " + other + " cannot be given together";
        }
    }
    // --exact and --thorough are absent from this list, so either may go with --check.
    for (const char* other : {"--json", "--csv", "--totals", "--estimate"}) {
        if (given("--check") && given(other)) {
            return std::string("--check and ") + other + " cannot be given together";
        }
    }
    // With --check in this list, --check and --fix exclude each other, which lets OutputOf test
    // them in either order.
    for (const char* other : {"--json", "--csv", "--totals", "--estimate", "--check"}) {
        if (given("--fix") && given(other)) {
            return std::string("--fix and ") + other + " cannot be given together";
        }
    }
    for (const char* option : {"--dry-run", "--no-backup"}) {
        if (given(option) && !given("--fix")) {
            return std::string(option) + " needs --fix";
        }
    }
    if (given("--null") && !given("--files-from")) {
        return "--null needs --files-from";
    }
    // A list from --files-from stands in for paths, and both may be given together. Whether that
    // list holds any path is not known at this point.
    if (!given("--files-from") && parser.positional().empty()) {
        return "no PATH given";
    }
    return std::nullopt;
}

// The options allow one kind of output and one format (Conflict): each is resolved here, once.
OutputMode OutputOf(const ArgumentParser& parser) {
    // Kind and format are independent: --totals --json gives the kind Totals in the format Json.
    // Where no option picks one, the default of OutputMode stays.
    OutputMode mode;
    if (parser.isSet("check")) {
        mode.kind = OutputKind::Check;
    } else if (parser.isSet("fix")) {
        mode.kind = OutputKind::Fix;
    } else if (parser.isSet("totals")) {
        mode.kind = OutputKind::Totals;
    }
    if (parser.isSet("json")) {
        mode.format = OutputFormat::Json;
    } else if (parser.isSet("csv")) {
        mode.format = OutputFormat::Csv;
    }
    return mode;
}

// Call this only after Conflict has returned nothing. The outcome is left as ParseResult
// initialises it, unless the number of jobs is refused.
ParseResult RunOptions(const ArgumentParser& parser) {
    ParseResult result;
    Options& options = result.options;
    options.paths = parser.positional();
    // Stays empty when the option was not given; when it was given more than once, the last FILE
    // counts.
    options.filesFrom = parser.value("files-from");
    options.output = OutputOf(parser);
    options.recursive = parser.isSet("recursive");
    // Derived from --estimate alone: --exact changes nothing here, since it asks for what happens
    // anyway.
    options.exact = !parser.isSet("estimate");
    options.thorough = parser.isSet("thorough");
    options.dryRun = parser.isSet("dry-run");
    options.backup = !parser.isSet("no-backup");
    options.nullSeparated = parser.isSet("null");
    if (parser.isSet("jobs")) {
        // The last --jobs counts, so --jobs 4 --jobs 2 gives 2, and an earlier bad value goes
        // unnoticed. An empty value, as in --jobs=, reaches JobCount as "" and is refused.
        const std::optional<std::size_t> count = JobCount(parser.value("jobs").value_or(""));
        if (!count) {
            return UsageError("--jobs takes a whole number from 1 to " + std::to_string(kMostJobs));
        }
        options.jobs = *count;
    }
    return result;
}

} // namespace

ParseResult ParseCommandLine(const std::vector<std::string>& arguments, const std::string& program,
                             const std::string& version) {
    // The order of the steps decides what the user sees. A parse error comes before everything, so
    // --help with an unknown option is a usage error. Help comes before the conflicts, so --help
    // --json --csv still prints the help, and --help needs no PATH.
    ArgumentParser parser(Declarations());
    if (!parser.parse(arguments)) {
        return UsageError(parser.errorText());
    }
    if (std::optional<ParseResult> information = InformationAsked(parser, program, version)) {
        // The move is needed to avoid a copy: *information is an lvalue inside the optional, not a
        // local that return would move by itself.
        return std::move(*information);
    }
    if (const std::optional<std::string> conflict = Conflict(parser)) {
        return UsageError(*conflict);
    }
    return RunOptions(parser);
}

} // namespace quaverly::cli
