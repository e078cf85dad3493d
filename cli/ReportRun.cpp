#include "ReportRun.h"

#include "ExactAnalysis.h"
#include "ExactText.h"
#include "FileCollection.h"
#include "FileJobs.h"
#include "FileReport.h"
#include "FolderTotals.h"
#include "JsonRecord.h"
#include "clsMP3time.h"

#include <QJsonDocument>
#include <optional>

namespace quaverly::cli {
namespace {

constexpr std::string_view kTerminalLineEnd = "\n";

void PrintJson(std::ostream& out, const QJsonObject& record) {
    out << QJsonDocument(record).toJson(QJsonDocument::Compact).toStdString() << '\n';
}

void PrintFileText(std::ostream& out, const clsMP3time& analyser, bool verdict,
                   const Separators& separators, const std::optional<ExactResult>& exact) {
    if (verdict) {
        out << FileReportText(analyser, analyser.FileName(), separators, kTerminalLineEnd);
    } else {
        out << analyser.FileName() << '\n' << kDataNotAvailable << '\n';
    }
    if (exact) {
        out << ExactLines(*exact, separators);
    }
    out << '\n';
}

void ShowProgress(std::ostream& err, std::size_t done, std::size_t total) {
    err << "\rAnalysed " << done << " of " << total << " files" << std::flush;
    if (done == total) {
        err << "\r\033[K" << std::flush;
    }
}

} // namespace

int RunReport(const Options& options, const Separators& separators, const Streams& streams) {
    const FileCollection collection = CollectFiles(options.paths, options.recursive);
    bool allTrue = collection.unreadableFolders.empty();
    for (const std::string& folder : collection.unreadableFolders) {
        streams.err << "quaverly-report: cannot read the folder " << folder << '\n';
    }

    clsMP3time analyser;
    FolderTotals totals;
    FileJobs analyses(collection.files, options.exact, options.jobs);
    ExactTotals exactTotals;
    const std::size_t total = collection.files.size();
    for (std::size_t i = 0; i < total; ++i) {
        const FileAnalysis& file = analyses.next();
        analyser = file.analyser; // the totals' time text takes the last one, as the window does
        const bool verdict = file.verdict;
        allTrue = allTrue && verdict;
        totals.add(analyser);
        const std::optional<ExactResult>& exact = file.exact;
        if (exact) {
            exactTotals.add(*exact);
        }
        if (options.json) {
            QJsonObject record = FileRecord(analyser, verdict);
            if (exact) {
                record.insert(QStringLiteral("exact"), ExactRecord(*exact));
            }
            PrintJson(streams.out, record);
        } else if (!options.totals) {
            PrintFileText(streams.out, analyser, verdict, separators, exact);
        }
        if (options.totals && streams.showProgress) {
            ShowProgress(streams.err, i + 1, total);
        }
    }

    if (options.totals) {
        const std::string timeText = totals.TimeText(analyser, separators);
        const std::string sizeText = totals.SizeText(separators);
        if (options.json) {
            QJsonObject record = TotalsRecord(totals, timeText, sizeText);
            if (options.exact) {
                record.insert(QStringLiteral("exact"), ExactTotalsRecord(exactTotals));
            }
            PrintJson(streams.out, record);
        } else {
            streams.out << timeText << '\n' << sizeText << '\n';
            if (options.exact) {
                streams.out << exactTotals.Line(separators);
            }
        }
    }
    streams.out.flush();
    return allTrue ? 0 : 1;
}

} // namespace quaverly::cli
