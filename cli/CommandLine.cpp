#include "CommandLine.h"

#include "ShownName.h"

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
    "  1  a file or folder could not be analysed; standard error says which and why\n"
    "  2  a usage error, or the list of --files-from cannot be read\n"
    "  3  the output cannot be written\n"
    "  4  with --check: every file was analysed, and some have problems\n";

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

} // namespace

ParseResult ParseCommandLine(int argc, char** argv) {
    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Reports the MPEG audio facts of files, or the total play time and size "
                       "of folders. A folder stands for its *.mp3 files."));
    const QCommandLineOption json(
        QStringLiteral("json"),
        QStringLiteral("Print one JSON object per file per line, and the totals object last "
                       "with --totals."));
    const QCommandLineOption csv(
        QStringLiteral("csv"),
        QStringLiteral("Print a CSV table: a header row, then one row per file (with --totals: "
                       "one row of totals)."));
    const QCommandLineOption totals(QStringLiteral("totals"),
                                    QStringLiteral("Print only the total time and size."));
    const QCommandLineOption recursive(QStringLiteral("recursive"),
                                       QStringLiteral("Include the files of subfolders."));
    const QCommandLineOption exact(
        QStringLiteral("exact"),
        QStringLiteral("The default: also run a standards-exact analysis (ID3v2 tags skipped, "
                       "every frame confirmed by the next, the Xing/Info/VBRI frame read or "
                       "every frame counted) and add its figures: lines after each report, an "
                       "exact total with --totals, an \"exact\" object with --json. Lengths are "
                       "rounded to the nearest millisecond, the average bit rate is in bit/s, "
                       "and the gapless length (where a LAME tag gives them) leaves out the "
                       "encoder's delay and padding. A file counts as analysed when its audio "
                       "was measured."));
    const QCommandLineOption estimate(
        QStringLiteral("estimate"),
        QStringLiteral("Leave the exact analysis out: only the report, whose length is the "
                       "window's estimate from the first 4096 bytes, and the exit status "
                       "follows the report's verdict."));
    const QCommandLineOption check(
        QStringLiteral("check"),
        QStringLiteral("Print only the files that have problems (truncated, junk, a wrong frame "
                       "count...), one line each with their codes, and how many there are. The "
                       "exit status says whether any has: 4 (see the manual page for the codes)."));
    const QCommandLineOption filesFrom(
        QStringLiteral("files-from"),
        QStringLiteral("Also read paths from FILE, one per line (- for standard input)."),
        QStringLiteral("FILE"));
    const QCommandLineOption nullSeparated(
        QStringLiteral("null"),
        QStringLiteral("The paths of --files-from end in a NUL byte, not a line end "
                       "(find -print0)."));
    const QCommandLineOption jobs(
        QStringLiteral("jobs"),
        QStringLiteral("Analyse up to N files at once (1 to %1, default %2). The output is the "
                       "same whatever N: more files in flight make a cold cache, a spinning disk "
                       "or a network share answer sooner.")
            .arg(kMostJobs)
            .arg(kDefaultJobs),
        QStringLiteral("N"));
    parser.addOptions(
        {json, csv, totals, recursive, exact, estimate, check, jobs, filesFrom, nullSeparated});
    const QCommandLineOption help = parser.addHelpOption();
    const QCommandLineOption version = parser.addVersionOption();
    parser.addPositionalArgument(QStringLiteral("PATH"), QStringLiteral("A file or a folder."),
                                 QStringLiteral("[PATH...]"));

    QStringList arguments;
    for (int i = 0; i < argc; ++i) {
        arguments << FromBytes(argv[i]);
    }
    if (!parser.parse(arguments)) {
        return UsageError(ShownName(ToBytes(parser.errorText())));
    }
    ParseResult result;
    // The help text offers --help-all too; parse() leaves it to us, as it does --help.
    if (parser.isSet(help) || parser.isSet(QStringLiteral("help-all"))) {
        result.outcome = ParseOutcome::Exit;
        result.output = parser.helpText().toStdString() + kExitStatuses;
        return result;
    }
    if (parser.isSet(version)) {
        result.outcome = ParseOutcome::Exit;
        result.output = QCoreApplication::applicationName().toStdString() + " " +
                        QCoreApplication::applicationVersion().toStdString() + "\n";
        return result;
    }
    if (parser.isSet(json) && parser.isSet(csv)) {
        return UsageError("--json and --csv cannot be given together");
    }
    if (parser.isSet(exact) && parser.isSet(estimate)) {
        return UsageError("--exact and --estimate cannot be given together");
    }
    for (const auto& [other, name] :
         {std::pair{&json, "--json"}, std::pair{&csv, "--csv"}, std::pair{&totals, "--totals"},
          std::pair{&estimate, "--estimate"}}) {
        if (parser.isSet(check) && parser.isSet(*other)) {
            return UsageError(std::string("--check and ") + name + " cannot be given together");
        }
    }
    if (parser.isSet(nullSeparated) && !parser.isSet(filesFrom)) {
        return UsageError("--null needs --files-from");
    }
    for (const QString& positional : parser.positionalArguments()) {
        result.options.paths.push_back(ToBytes(positional));
    }
    if (parser.isSet(filesFrom)) {
        result.options.filesFrom = ToBytes(parser.value(filesFrom));
    } else if (result.options.paths.empty()) {
        return UsageError("no PATH given");
    }
    if (parser.isSet(json)) {
        result.options.format = OutputFormat::Json;
    } else if (parser.isSet(csv)) {
        result.options.format = OutputFormat::Csv;
    }
    result.options.totals = parser.isSet(totals);
    result.options.recursive = parser.isSet(recursive);
    result.options.exact = !parser.isSet(estimate);
    result.options.check = parser.isSet(check);
    result.options.nullSeparated = parser.isSet(nullSeparated);
    if (parser.isSet(jobs)) {
        const std::optional<std::size_t> count = JobCount(parser.value(jobs));
        if (!count) {
            return UsageError("--jobs takes a whole number from 1 to " + std::to_string(kMostJobs));
        }
        result.options.jobs = *count;
    }
    return result;
}

} // namespace quaverly::cli
