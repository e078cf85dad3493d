#include "CommandLine.h"

#include "HeadSize.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QString>
#include <QStringList>
#include <algorithm>
#include <optional>

namespace quaverly::cli {
namespace {

constexpr const char* kExitStatuses =
    "\nExit status:\n"
    "  0  every file was analysed (with --estimate: every report's verdict was True)\n"
    "  1  a file or folder could not be analysed (with --check: checked); standard error says\n"
    "     which and why\n"
    "  2  a usage error, or the list of --files-from cannot be read\n"
    "  3  the output cannot be written\n"
    "  4  with --check: every file was checked, and some have problems; with --fix: some keep\n"
    "     a problem\n";

// Latin-1 maps every byte to one character and back, so paths keep their bytes through the
// parser; options are ASCII and parse as they are.
QString FromBytes(const char* argument) {
    return QString::fromLatin1(argument);
}

std::string ToBytes(const QString& argument) {
    return argument.toLatin1().toStdString();
}

ParseResult UsageError(const std::string& message) {
    ParseResult result;
    result.outcome = ParseOutcome::UsageError;
    result.message = message;
    return result;
}

// A whole number from 1 to kMostJobs, in plain decimal digits.
std::optional<std::size_t> JobCount(const QString& text) {
    bool isNumber = false;
    const qulonglong count = text.toULongLong(&isNumber);
    const bool digitsOnly = !text.isEmpty() && std::all_of(text.begin(), text.end(), [](QChar c) {
        return c >= u'0' && c <= u'9';
    });
    if (!isNumber || !digitsOnly || count < 1 || count > kMostJobs) {
        return std::nullopt;
    }
    return static_cast<std::size_t>(count);
}

// Every option the command knows, declared on the parser.
struct OptionSet {
    QCommandLineOption json{
        QStringLiteral("json"),
        QStringLiteral("Print one JSON object per file per line; with --totals, only the totals "
                       "object.")};
    QCommandLineOption csv{
        QStringLiteral("csv"),
        QStringLiteral("Print a CSV table: a header row, then one row per file (with --totals: "
                       "one row of totals).")};
    QCommandLineOption totals{QStringLiteral("totals"),
                              QStringLiteral("Print only the total time and size.")};
    QCommandLineOption recursive{QStringLiteral("recursive"),
                                 QStringLiteral("Include the files of subfolders.")};
    QCommandLineOption exact{
        QStringLiteral("exact"),
        QStringLiteral("The default: run a standards-exact analysis (ID3v2 tags skipped, every "
                       "frame confirmed by the next, the Xing/Info/VBRI frame read or every "
                       "frame counted). The report describes the audio it measured, from its "
                       "first frame, and its exact lines follow; the totals give the exact "
                       "total first; --json gains an \"exact\" object. Lengths are rounded to "
                       "the nearest millisecond, the average bit rate is in bit/s, and the "
                       "gapless length (where a LAME tag gives them) leaves out the encoder's "
                       "delay and padding. A file counts as analysed when its audio was "
                       "measured.")};
    QCommandLineOption estimate{
        QStringLiteral("estimate"),
        QStringLiteral("Leave the exact analysis out: only the window's report, whose length is "
                       "its estimate from the first %1 bytes, and the exit status follows the "
                       "report's verdict.")
            .arg(kHeadSize)};
    QCommandLineOption check{
        QStringLiteral("check"),
        QStringLiteral("Read every file whole, walk and check every frame, and print only the "
                       "files that have problems (truncated, junk, damaged audio, a wrong frame "
                       "count...), one line each with their codes, then how many there are. The "
                       "exit status says whether any has: 4, or 1 when a file could not be "
                       "checked (see the manual page for the codes).")};
    QCommandLineOption thorough{
        QStringLiteral("thorough"),
        QStringLiteral("Also decode the Huffman code words of every Layer III granule (no "
                       "dequantisation, no synthesis): finds damaged audio in files without a "
                       "LAME tag. Reads every file whole.")};
    QCommandLineOption fix{
        QStringLiteral("fix"),
        QStringLiteral("Mend each file in place whose problems a lossless repair can mend (junk "
                       "before, between or after the frames, a last frame cut short, a Xing or "
                       "Info frame's wrong counts, a variable bit rate without a Xing frame), "
                       "keeping every frame and tag byte for byte, "
                       "and keep the original as NAME.bak. Prints one line per file. Exit "
                       "status 0 when every file is clean afterwards, 4 when one keeps a "
                       "problem, 1 when one could not be read or written.")};
    QCommandLineOption dryRun{QStringLiteral("dry-run"),
                              QStringLiteral("With --fix: say what it would mend; write nothing.")};
    QCommandLineOption noBackup{QStringLiteral("no-backup"),
                                QStringLiteral("With --fix: keep no NAME.bak of the original.")};
    QCommandLineOption filesFrom{
        QStringLiteral("files-from"),
        QStringLiteral("Also read paths from FILE, one per line (- for standard input), each "
                       "analysed as soon as it is read."),
        QStringLiteral("FILE")};
    QCommandLineOption nullSeparated{
        QStringLiteral("null"),
        QStringLiteral("The paths of --files-from end in a NUL byte, not a line end "
                       "(find -print0).")};
    QCommandLineOption jobs{
        QStringLiteral("jobs"),
        QStringLiteral("Analyse up to N files at once (1 to %1, default %2). The output is the "
                       "same whatever N: more files in flight make a cold cache, a spinning disk "
                       "or a network share answer sooner.")
            .arg(kMostJobs)
            .arg(kDefaultJobs),
        QStringLiteral("N")};
    QCommandLineOption help{QStringLiteral("help")};
    QCommandLineOption version{QStringLiteral("version")};

    explicit OptionSet(QCommandLineParser& parser) {
        parser.setApplicationDescription(
            QStringLiteral("Reports the MPEG audio facts of files, or the total play time and "
                           "size of folders. A folder stands for its *.mp3 files."));
        parser.addOptions({json, csv, totals, recursive, exact, estimate, check, thorough, fix,
                           dryRun, noBackup, jobs, filesFrom, nullSeparated});
        help = parser.addHelpOption();
        version = parser.addVersionOption();
        parser.addPositionalArgument(QStringLiteral("PATH"), QStringLiteral("A file or a folder."),
                                     QStringLiteral("[PATH...]"));
    }
};

QStringList ArgumentsAsText(int argc, char** argv) {
    QStringList arguments;
    for (int i = 0; i < argc; ++i) {
        arguments << FromBytes(argv[i]);
    }
    return arguments;
}

// --help and --version: what they print, when one is given.
std::optional<ParseResult> InformationAsked(const QCommandLineParser& parser,
                                            const OptionSet& set) {
    ParseResult result;
    result.outcome = ParseOutcome::Exit;
    // The help text offers --help-all too; parse() leaves it to us, as it does --help.
    if (parser.isSet(set.help) || parser.isSet(QStringLiteral("help-all"))) {
        result.output = parser.helpText().toStdString() + kExitStatuses;
        return result;
    }
    if (parser.isSet(set.version)) {
        result.output = QCoreApplication::applicationName().toStdString() + " " +
                        QCoreApplication::applicationVersion().toStdString() + "\n";
        return result;
    }
    return std::nullopt;
}

// Options that cannot go together, or a run with nothing to analyse.
std::optional<std::string> Conflict(const QCommandLineParser& parser, const OptionSet& set) {
    if (parser.isSet(set.json) && parser.isSet(set.csv)) {
        return "--json and --csv cannot be given together";
    }
    if (parser.isSet(set.exact) && parser.isSet(set.estimate)) {
        return "--exact and --estimate cannot be given together";
    }
    if (parser.isSet(set.thorough) && parser.isSet(set.estimate)) {
        return "--thorough and --estimate cannot be given together";
    }
    for (const auto& [other, name] :
         {std::pair{&set.json, "--json"}, std::pair{&set.csv, "--csv"},
          std::pair{&set.totals, "--totals"}, std::pair{&set.estimate, "--estimate"}}) {
        if (parser.isSet(set.check) && parser.isSet(*other)) {
            return std::string("--check and ") + name + " cannot be given together";
        }
    }
    for (const auto& [other, name] :
         {std::pair{&set.json, "--json"}, std::pair{&set.csv, "--csv"},
          std::pair{&set.totals, "--totals"}, std::pair{&set.estimate, "--estimate"},
          std::pair{&set.check, "--check"}}) {
        if (parser.isSet(set.fix) && parser.isSet(*other)) {
            return std::string("--fix and ") + name + " cannot be given together";
        }
    }
    for (const auto& [option, name] :
         {std::pair{&set.dryRun, "--dry-run"}, std::pair{&set.noBackup, "--no-backup"}}) {
        if (parser.isSet(*option) && !parser.isSet(set.fix)) {
            return std::string(name) + " needs --fix";
        }
    }
    if (parser.isSet(set.nullSeparated) && !parser.isSet(set.filesFrom)) {
        return "--null needs --files-from";
    }
    if (!parser.isSet(set.filesFrom) && parser.positionalArguments().isEmpty()) {
        return "no PATH given";
    }
    return std::nullopt;
}

ParseResult RunOptions(const QCommandLineParser& parser, const OptionSet& set) {
    ParseResult result;
    Options& options = result.options;
    for (const QString& positional : parser.positionalArguments()) {
        options.paths.push_back(ToBytes(positional));
    }
    if (parser.isSet(set.filesFrom)) {
        options.filesFrom = ToBytes(parser.value(set.filesFrom));
    }
    if (parser.isSet(set.json)) {
        options.format = OutputFormat::Json;
    } else if (parser.isSet(set.csv)) {
        options.format = OutputFormat::Csv;
    }
    options.totals = parser.isSet(set.totals);
    options.recursive = parser.isSet(set.recursive);
    options.exact = !parser.isSet(set.estimate);
    options.check = parser.isSet(set.check);
    options.thorough = parser.isSet(set.thorough);
    options.fix = parser.isSet(set.fix);
    options.dryRun = parser.isSet(set.dryRun);
    options.backup = !parser.isSet(set.noBackup);
    options.nullSeparated = parser.isSet(set.nullSeparated);
    if (parser.isSet(set.jobs)) {
        const std::optional<std::size_t> count = JobCount(parser.value(set.jobs));
        if (!count) {
            return UsageError("--jobs takes a whole number from 1 to " + std::to_string(kMostJobs));
        }
        options.jobs = *count;
    }
    return result;
}

} // namespace

ParseResult ParseCommandLine(int argc, char** argv) {
    QCommandLineParser parser;
    const OptionSet set(parser);
    if (!parser.parse(ArgumentsAsText(argc, argv))) {
        return UsageError(ToBytes(parser.errorText()));
    }
    if (std::optional<ParseResult> information = InformationAsked(parser, set)) {
        return std::move(*information);
    }
    if (const std::optional<std::string> conflict = Conflict(parser, set)) {
        return UsageError(*conflict);
    }
    return RunOptions(parser, set);
}

} // namespace quaverly::cli
