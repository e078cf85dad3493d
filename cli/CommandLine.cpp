#include "CommandLine.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QString>
#include <QStringList>
#include <cstdio>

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
    parser.addOptions({json, totals, recursive});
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
    if (parser.isSet(help)) {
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
    result.options.paths = NativePositionals(positionals, argc, argv);
    return result;
}

} // namespace quaverly::cli
