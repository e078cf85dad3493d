/*
 * Writes a run's results to the output stream in the form the options ask for. begin() comes
 * first, as it writes the CSV header the rows depend on, then file() once for each analysis, then
 * totals() or one of the summaries. file() branches on the kind of output and, for records, on the
 * format. JSON and CSV are both made from the object that FileJson builds, so they carry the same
 * values, while text is put together separately.
 */
#include "RecordPrinter.h"

#include "FileReport.h"
#include "HeadSize.h"
#include "JsonRecord.h"
#include "JsonText.h"
#include "MeasuredReport.h"
#include "ProblemText.h"
#include "RepairText.h"
#include "ShownName.h"

namespace quaverly::cli {
namespace {

constexpr std::string_view kTerminalLineEnd = "\n";
constexpr std::string_view kTimeLabel = "Total Time: ";

// The line end marks the end of a record: CompactJson escapes line breaks inside strings, so one
// record stays on one line.
void PrintJson(std::ostream& out, const JsonObject& record) {
    out << CompactJson(record) << '\n';
}

// The first 4096 bytes may hold a false sync (inside a picture, say) that the estimate's fields
// took for the stream: a script can tell, and standard error stays quiet about a file analysed.
bool HeadMatchesAudio(const clsMP3time& analyser, const ExactResult& exact) {
    return analyser.Version() == exact.versionBits && analyser.Layer() == exact.layerBits &&
           analyser.Frequency() == exact.sampleRate;
}

JsonObject FileJson(const FileAnalysis& analysis) {
    JsonObject record = FileRecord(analysis.analyser, analysis.verdict, analysis.fileBytes);
    if (analysis.exact) {
        JsonObject exact = ExactRecord(*analysis.exact, analysis.firstFrame);
        // The comparison needs both sides, an estimate that succeeded and a measured stream. When
        // either is missing the key is absent, which a script must not read as false.
        if (analysis.verdict && analysis.exact->outcome == ExactOutcome::Measured) {
            exact.insert("headMatchesAudio", HeadMatchesAudio(analysis.analyser, *analysis.exact));
        }
        // The object is copied into the record here, so whatever belongs under "exact" has to be
        // inserted before this line.
        record.insert("exact", exact);
    }
    if (analysis.failure) {
        record.insert("reason", ReasonRecord(*analysis.failure));
    }
    return record;
}

// Beside the exact total, the estimate's total says what it is.
std::string EstimateTimeText(const std::string& timeText) {
    // The text must begin with kTimeLabel, whose 12 characters are cut off and replaced by the
    // longer label. If the wording of the total changes where it is made, the constant has to
    // change with it, or the cut falls in the wrong place.
    return "Total Time (estimate from the first " + std::to_string(kHeadSize) +
           " bytes): " + timeText.substr(kTimeLabel.size());
}

} // namespace

RecordPrinter::RecordPrinter(const Options& options, const Separators& separators,
                             std::ostream& out)
    : options_(options), separators_(separators), out_(out),
      fileColumns_(FileTableColumns(options.exact)) {}

void RecordPrinter::begin() {
    // Only a table of files gets its header here; totals() writes its own header together with its
    // single row.
    if (options_.output.kind == OutputKind::Records &&
        options_.output.format == OutputFormat::Csv) {
        out_ << CsvHeader(fileColumns_);
    }
}

void RecordPrinter::file(const FileAnalysis& analysis) {
    // The kind is settled before the format, so the lines of a check or a repair are the same text
    // whichever format is set, and a totals run writes nothing for a single file.
    switch (options_.output.kind) {
    case OutputKind::Totals:
        return;
    case OutputKind::Check:
        fileCheck(analysis);
        return;
    case OutputKind::Fix:
        fileFix(analysis);
        return;
    case OutputKind::Records:
        break;
    }
    switch (options_.output.format) {
    case OutputFormat::Json:
        PrintJson(out_, FileJson(analysis));
        break;
    case OutputFormat::Csv:
        out_ << CsvRow(FileJson(analysis), fileColumns_);
        break;
    case OutputFormat::Text:
        fileText(analysis);
        break;
    }
}

void RecordPrinter::fileText(const FileAnalysis& analysis) {
    // The name may hold anything a file system allows: a terminal must not obey it.
    const std::string shownName = ShownName(analysis.item.name);
    // When the exact analysis ran but gave no first frame, the last branch says that no data is
    // available; the estimate is not shown in its place, even if it succeeded.
    if (analysis.exact && analysis.firstFrame) {
        // One answer: the familiar lines describe the audio the exact analysis measured.
        out_ << MeasuredReportText(*analysis.exact, *analysis.firstFrame, analysis.fileBytes,
                                   shownName, separators_);
    } else if (!analysis.exact && analysis.verdict) {
        out_ << FileReportText(analysis.analyser, shownName, separators_, kTerminalLineEnd);
    } else {
        out_ << shownName << '\n' << kDataNotAvailable << '\n';
    }
    if (analysis.exact) {
        out_ << ExactLines(*analysis.exact, separators_);
        // For a file that could not be read the problem lines are left out, and the exact lines
        // above stand alone.
        if (analysis.exact->outcome != ExactOutcome::CannotRead) {
            out_ << ProblemLines(analysis.exact->problems, analysis.exact->extent);
        }
    }
    // The empty line separates this file's report from whatever follows it.
    out_ << '\n';
}

// "NAME: mended junk-in-audio (50 bytes removed; backup NAME.bak)", and what is left.
void RecordPrinter::fileFix(const FileAnalysis& analysis) {
    if (analysis.repair) { // else not analysed: its reason is on standard error
        out_ << ShownName(analysis.item.name) << ": " << RepairText(*analysis.repair) << '\n';
    }
}

void RecordPrinter::fixSummary(std::size_t mended, std::size_t files, std::size_t keepProblems,
                               std::size_t failed) {
    // Parts with a count of zero are left out: with 1 mended of 3 files, 2 that keep problems and
    // none failed, the line reads "1 of 3 files mended; 2 keep problems".
    out_ << mended << " of " << files << (files == 1 ? " file " : " files ")
         << (options_.dryRun ? "would be mended" : "mended");
    if (keepProblems > 0) {
        out_ << "; " << keepProblems << " keep problems";
    }
    if (failed > 0) {
        out_ << "; " << failed << " could not be read or written";
    }
    out_ << '\n';
}

// "NAME: truncated, junk-in-audio", for a file that has problems.
void RecordPrinter::fileCheck(const FileAnalysis& analysis) {
    // A file without an exact result is passed over in silence just like one without problems, so
    // a missing line alone does not show that a file was checked.
    if (!analysis.exact || analysis.exact->problems.empty()) {
        return;
    }
    out_ << NamedProblemCodes(ShownName(analysis.item.name), analysis.exact->problems) << '\n';
}

void RecordPrinter::checkSummary(const ExactTotals& exactTotals, std::size_t unchecked,
                                 std::size_t unread) {
    // The total includes the unread files, so they are taken off. With 10 files, 2 unread, 3
    // unchecked and 1 with problems the line reads "1 of 8 files have problems; 3 could not be
    // checked".
    const auto checked = exactTotals.files() - static_cast<std::int64_t>(unread);
    const std::string notChecked = std::to_string(unchecked) + " could not be checked";
    // Avoids "0 of 0 files have problems" when files were given but none could be checked. With no
    // files at all the condition fails, and that line is printed.
    if (checked == 0 && unchecked > 0) {
        out_ << unchecked << (unchecked == 1 ? " file" : " files") << " could not be checked\n";
        return;
    }
    out_ << exactTotals.filesWithProblems() << " of " << checked
         << (checked == 1 ? " file has" : " files have") << " problems"
         << (unchecked > 0 ? "; " + notChecked : std::string()) << "\n";
}

void RecordPrinter::totals(const FolderTotals& totals, const ExactTotals& exactTotals,
                           const clsMP3time& last) {
    // Both texts are made before the format is looked at, because the text output and the records
    // use the same strings.
    const std::string timeText = totals.TimeText(last, separators_);
    const std::string sizeText = totals.SizeText(separators_);
    if (options_.output.format == OutputFormat::Text) {
        if (options_.exact) {
            // The exact total comes first, and the estimate's time goes last under its longer
            // label, so that the two times cannot be confused.
            out_ << exactTotals.Line(separators_) << exactTotals.ProblemsLine() << sizeText << '\n'
                 << EstimateTimeText(timeText) << '\n';
        } else {
            out_ << timeText << '\n' << sizeText << '\n';
        }
        return;
    }
    JsonObject record = TotalsRecord(totals, timeText, sizeText);
    if (options_.exact) {
        record.insert("exact", ExactTotalsRecord(exactTotals));
    }
    if (options_.output.format == OutputFormat::Json) {
        PrintJson(out_, record);
    } else {
        // The columns depend on the same option that added "exact" to the record above, so the
        // table has the exact columns just when there are values for them.
        const CsvColumns columns = TotalsTableColumns(options_.exact);
        out_ << CsvHeader(columns) << CsvRow(record, columns);
    }
}

} // namespace quaverly::cli
