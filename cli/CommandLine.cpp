#include "CommandLine.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QString>
#include <QStringList>
#include <algorithm>
#include <cstdio>
#include <optional>

namespace quaverly::cli {
namespace {

// Qt decodes arguments, replacing bytes that are not valid in the locale's encoding; a file
// name must keep its bytes, so each positional argument is taken back from argv.
std::vector<std::string> NativePositionals(const QStringList& positionals, int argc, char** argv) {
    std::vector<std::string> paths;
    qsizetype next = 0;
    for (int i = 1; i < argc && next < positionals.size(); ++i) {
        if (QString::fromLocal8Bit(argv[i]) == positionals.at(next)) {
            paths.emplace_back(argv[i]);
            ++next;
        }
    }
    return paths;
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
    const QCommandLineOption json(QStringLiteral("json"),
                                  QStringLiteral("Print one JSON object per file per line."));
    const QCommandLineOption totals(QStringLiteral("totals"),
                                    QStringLiteral("Print only the total time and size."));
    const QCommandLineOption recursive(QStringLiteral("recursive"),
                                       QStringLiteral("Include the files of subfolders."));
    const QCommandLineOption exact(
        QStringLiteral("exact"),
        QStringLiteral("Also run a standards-exact analysis (ID3v2 tags skipped, every frame "
                       "confirmed by the next, the Xing/Info/VBRI frame read or every frame "
                       "counted) and add its figures: lines after each report, an exact total "
                       "with --totals, an \"exact\" object with --json. Lengths are rounded to "
                       "the nearest millisecond, the average bit rate is in bit/s, and the "
                       "gapless length (where a LAME tag gives them) leaves out the encoder's "
                       "delay and padding. The report and its keys stay as they are, and the "
                       "exit status still follows the report's verdict."));
    const QCommandLineOption jobs(
        QStringLiteral("jobs"),
        QStringLiteral("Analyse up to N files at once (1 to %1, default %2). The output is the "
                       "same whatever N: more files in flight make a cold cache, a spinning disk "
                       "or a network share answer sooner.")
            .arg(kMostJobs)
            .arg(kDefaultJobs),
        QStringLiteral("N"));
    parser.addOptions({json, totals, recursive, exact, jobs});
    const QCommandLineOption help = parser.addHelpOption();
    const QCommandLineOption version = parser.addVersionOption();
    parser.addPositionalArgument(QStringLiteral("PATH"), QStringLiteral("A file or a folder."),
                                 QStringLiteral("PATH..."));

    QStringList arguments;
    for (int i = 0; i < argc; ++i) {
        arguments << QString::fromLocal8Bit(argv[i]);
    }
    ParseResult result;
    if (!parser.parse(arguments)) {
        result.outcome = ParseOutcome::UsageError;
        result.exitCode = 2;
        result.message = parser.errorText().toStdString();
        return result;
    }
    // The help text offers --help-all too; parse() leaves it to us, as it does --help.
    if (parser.isSet(help) || parser.isSet(QStringLiteral("help-all"))) {
        std::fputs(qPrintable(parser.helpText()), stdout);
        result.outcome = ParseOutcome::Exit;
        return result;
    }
    if (parser.isSet(version)) {
        std::printf("%s %s\n", qPrintable(QCoreApplication::applicationName()),
                    qPrintable(QCoreApplication::applicationVersion()));
        result.outcome = ParseOutcome::Exit;
        return result;
    }
    const QStringList positionals = parser.positionalArguments();
    if (positionals.isEmpty()) {
        result.outcome = ParseOutcome::UsageError;
        result.exitCode = 2;
        result.message = "no PATH given";
        return result;
    }
    result.options.json = parser.isSet(json);
    result.options.totals = parser.isSet(totals);
    result.options.recursive = parser.isSet(recursive);
    result.options.exact = parser.isSet(exact);
    if (parser.isSet(jobs)) {
        const std::optional<std::size_t> count = JobCount(parser.value(jobs));
        if (!count) {
            result.outcome = ParseOutcome::UsageError;
            result.exitCode = 2;
            result.message = "--jobs takes a whole number from 1 to " + std::to_string(kMostJobs);
            return result;
        }
        result.options.jobs = *count;
    }
    result.options.paths = NativePositionals(positionals, argc, argv);
    return result;
}

} // namespace quaverly::cli
