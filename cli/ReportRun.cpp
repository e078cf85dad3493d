#include "ReportRun.h"

#include "CsvTable.h"
#include "ExactAnalysis.h"
#include "ExactText.h"
#include "ExitStatus.h"
#include "FailureReason.h"
#include "FileCollection.h"
#include "FileJobs.h"
#include "FileReport.h"
#include "FolderTotals.h"
#include "HeaderBits.h"
#include "JsonRecord.h"
#include "PathList.h"
#include "ProblemText.h"
#include "ShownName.h"
#include "clsMP3time.h"

#include <QJsonDocument>
#include <optional>

namespace quaverly::cli {
namespace {

constexpr std::string_view kTerminalLineEnd = "\n";
constexpr std::string_view kProgram = "quaverly-report: ";
constexpr std::string_view kClearLine = "\r\033[K";

// Standard error: messages, and the progress line of a totals run on a terminal, which a
// message first clears.
class Messages {
public:
    explicit Messages(const Streams& streams) : streams_(streams) {}

    // One write per message: standard error is unbuffered.
    void say(const std::string& text) {
        std::string line = progressShown_ ? std::string(kClearLine) : std::string();
        progressShown_ = false;
        line.append(kProgram).append(text).append("\n");
        streams_.err << line << std::flush;
    }

    void progress(std::size_t done, std::size_t total) {
        if (!streams_.showProgress) {
            return;
        }
        progressShown_ = done < total;
        streams_.err << (progressShown_ ? "\rAnalysed " + std::to_string(done) + " of " +
                                              std::to_string(total) + " files"
                                        : std::string(kClearLine))
                     << std::flush;
    }

private:
    const Streams& streams_;
    bool progressShown_ = false;
};

void PrintJson(std::ostream& out, const QJsonObject& record) {
    out << QJsonDocument(record).toJson(QJsonDocument::Compact).toStdString() << '\n';
}

void PrintFileText(std::ostream& out, const clsMP3time& analyser, bool verdict,
                   const Separators& separators, const std::optional<ExactResult>& exact) {
    // The name may hold anything a file system allows: a terminal must not obey it.
    const std::string shownName = ShownName(analyser.FileName());
    if (verdict) {
        out << FileReportText(analyser, shownName, separators, kTerminalLineEnd);
    } else {
        out << shownName << '\n' << kDataNotAvailable << '\n';
    }
    if (exact) {
        out << ExactLines(*exact, separators);
        if (exact->outcome != ExactOutcome::CannotRead) {
            out << ProblemLines(exact->problems);
        }
    }
    out << '\n';
}

// "NAME: truncated, junk-in-audio"
std::string CheckLine(const std::string& file, const std::vector<Problem>& problems) {
    std::string line = ShownName(file) + ":";
    for (std::size_t i = 0; i < problems.size(); ++i) {
        line += (i == 0 ? " " : ", ") + std::string(ProblemCodeName(problems[i].code));
    }
    return line + "\n";
}

std::string StreamText(std::uint8_t versionBits, std::uint8_t layerBits, std::int32_t rate) {
    return std::string(header::VersionName(versionBits)) + " " +
           std::string(header::LayerName(layerBits)) + " at " + std::to_string(rate) + " Hz";
}

// The first 4096 bytes may hold a false sync (inside a picture, say) that the report took for
// the stream.
void WarnIfTheAnalysesDisagree(Messages& messages, const clsMP3time& analyser,
                               const ExactResult& exact) {
    if (analyser.Version() == exact.versionBits && analyser.Layer() == exact.layerBits &&
        analyser.Frequency() == exact.sampleRate) {
        return;
    }
    messages.say(ShownName(analyser.FileName()) + ": warning: the first 4096 bytes give " +
                 StreamText(analyser.Version(), analyser.Layer(), analyser.Frequency()) +
                 ", the audio is " +
                 StreamText(exact.versionBits, exact.layerBits, exact.sampleRate));
}

std::vector<std::string> AllPaths(const Options& options, Messages& messages, bool& listRead) {
    std::vector<std::string> paths = options.paths;
    listRead = true;
    if (options.filesFrom) {
        const PathList list = ReadPathList(*options.filesFrom, options.nullSeparated ? '\0' : '\n');
        if (!list.read) {
            const std::string source =
                *options.filesFrom == "-" ? "standard input" : ShownName(*options.filesFrom);
            messages.say("cannot read the list of paths " + source + ": " + list.error);
            listRead = false;
        }
        paths.insert(paths.end(), list.paths.begin(), list.paths.end());
    }
    return paths;
}

void ReportFolderProblems(const FileCollection& collection, bool recursive, Messages& messages) {
    for (const UnreadableFolder& folder : collection.unreadableFolders) {
        messages.say(ShownName(folder.folder) + ": cannot read the folder: " + folder.reason);
    }
    for (const std::string& folder : collection.foldersWithoutFiles) {
        messages.say(ShownName(folder) + (recursive ? ": no *.mp3 files in the folder or its "
                                                      "subfolders"
                                                    : ": no *.mp3 files in the folder"));
    }
}

} // namespace

int RunReport(const Options& options, const Separators& separators, const Streams& streams) {
    Messages messages(streams);
    bool listRead = true;
    const FileCollection collection =
        CollectFiles(AllPaths(options, messages, listRead), options.recursive);
    if (!listRead) {
        return kExitUsage;
    }
    ReportFolderProblems(collection, options.recursive, messages);

    const bool csv = options.format == OutputFormat::Csv;
    const bool json = options.format == OutputFormat::Json;
    const CsvColumns fileColumns = FileTableColumns(options.exact);
    if (csv && !options.totals) {
        streams.out << CsvHeader(fileColumns);
    }

    // The totals' time text takes the last file's analyser, as the window does; with no file, a
    // fresh one. The last analysis stays valid after the loop, since no next() follows it.
    const clsMP3time noFile;
    const clsMP3time* last = &noFile;
    FolderTotals totals;
    FileJobs analyses(collection.files, options.exact, options.jobs);
    ExactTotals exactTotals;
    std::size_t failed = 0;
    const std::size_t total = collection.files.size();
    for (std::size_t i = 0; i < total; ++i) {
        const FileAnalysis& analysis = analyses.next();
        const std::string& file = collection.files[i];
        const clsMP3time& analyser = analysis.analyser;
        last = &analyser;
        const bool verdict = analysis.verdict;
        totals.add(analyser);
        const std::optional<ExactResult>& exact = analysis.exact;
        if (exact) {
            exactTotals.add(*exact);
        }
        const std::optional<FailureReason>& reason = analysis.failure;
        if (reason) {
            ++failed;
            messages.say(ShownName(file) + ": " + reason->text);
        } else if (exact && verdict) {
            WarnIfTheAnalysesDisagree(messages, analyser, *exact);
        }

        if (options.check) {
            if (exact && !exact->problems.empty()) {
                streams.out << CheckLine(file, exact->problems);
            }
        } else if (json || csv) {
            QJsonObject record = FileRecord(analyser, verdict);
            if (exact) {
                record.insert(QStringLiteral("exact"), ExactRecord(*exact));
            }
            if (reason) {
                record.insert(QStringLiteral("reason"), ReasonRecord(*reason));
            }
            if (json) {
                PrintJson(streams.out, record);
            } else if (!options.totals) {
                streams.out << CsvRow(record, fileColumns);
            }
        } else if (!options.totals) {
            PrintFileText(streams.out, analyser, verdict, separators, exact);
        }
        if (!streams.out) {
            return kExitOutputFailed;
        }
        if (options.totals) {
            messages.progress(i + 1, total);
        }
    }

    if (options.totals) {
        const std::string timeText = totals.TimeText(*last, separators);
        const std::string sizeText = totals.SizeText(separators);
        if (json || csv) {
            QJsonObject record = TotalsRecord(totals, timeText, sizeText);
            if (options.exact) {
                record.insert(QStringLiteral("exact"), ExactTotalsRecord(exactTotals));
            }
            if (json) {
                PrintJson(streams.out, record);
            } else {
                const CsvColumns columns = TotalsTableColumns(options.exact);
                streams.out << CsvHeader(columns) << CsvRow(record, columns);
            }
        } else {
            streams.out << timeText << '\n' << sizeText << '\n';
            if (options.exact) {
                streams.out << exactTotals.Line(separators) << exactTotals.ProblemsLine();
            }
        }
        if (failed > 0) {
            messages.say(std::to_string(failed) + " of " + std::to_string(total) +
                         " files could not be counted");
        }
    }
    if (options.check) {
        streams.out << exactTotals.filesWithProblems() << " of " << total
                    << (total == 1 ? " file has" : " files have") << " problems\n";
    }
    streams.out.flush();
    if (!streams.out) {
        return kExitOutputFailed;
    }
    if (failed > 0 || !collection.unreadableFolders.empty()) {
        return kExitSomeFailed;
    }
    return options.check && exactTotals.filesWithProblems() > 0 ? kExitProblemsFound : kExitSuccess;
}

} // namespace quaverly::cli
