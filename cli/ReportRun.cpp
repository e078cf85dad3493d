#include "ReportRun.h"

#include "ExitStatus.h"
#include "FileJobs.h"
#include "FolderTotals.h"
#include "Messages.h"
#include "PathList.h"
#include "ProgressLine.h"
#include "RecordPrinter.h"
#include "SystemCalls.h"
#include "WorkFeed.h"
#include "clsMP3time.h"

#include <optional>

namespace quaverly::cli {
namespace {

constexpr std::string_view kStandardInput = "-";

void TellListFailure(Messages& messages, const std::string& source, const std::string& reason) {
    if (source == kStandardInput) {
        messages.say("cannot read the list of paths standard input: " + reason);
    } else {
        messages.about("cannot read the list of paths ", source, reason);
    }
}

// What a run has met so far.
struct Tally {
    FolderTotals totals;
    ExactTotals exactTotals;
    std::size_t files = 0;
    std::size_t failedFiles = 0;
    std::size_t otherFailures = 0; // folders and list entries that stood for no file to name
    bool listFailed = false;
    // With --fix.
    std::size_t mended = 0;
    std::size_t keepProblems = 0;
    std::size_t repairsFailed = 0;
};

// What --fix did to the file, counted.
void AccountRepair(const RepairOutcome& repair, Tally& tally) {
    switch (repair.kind) {
    case RepairOutcome::Kind::NothingToMend:
        return;
    case RepairOutcome::Kind::Failed:
        ++tally.repairsFailed;
        return;
    case RepairOutcome::Kind::Mended:
    case RepairOutcome::Kind::WouldMend:
        ++tally.mended;
        break;
    case RepairOutcome::Kind::CannotMend:
        break;
    }
    if (!repair.after.empty()) {
        ++tally.keepProblems;
    }
}

// A check's finding about the file itself, however little audio it holds: no audio, another
// format, a container. Only a file that could not be read goes unchecked.
bool CheckedAll(const FileAnalysis& analysis, const Options& options) {
    const OutputKind kind = options.output.kind;
    return (kind == OutputKind::Check || kind == OutputKind::Fix) && analysis.exact &&
           analysis.exact->outcome != ExactOutcome::CannotRead;
}

// One analysed file: its message when it failed, and what it adds to the totals. A file
// analysed gets no message: what it has is in its record.
void Account(const FileAnalysis& analysis, const Options& options, Messages& messages,
             Tally& tally) {
    ++tally.files;
    tally.totals.add(analysis.analyser, analysis.fileBytes);
    if (analysis.exact) {
        tally.exactTotals.add(*analysis.exact);
    }
    if (analysis.failure && !CheckedAll(analysis, options)) {
        ++tally.failedFiles;
        messages.about(analysis.item.name, analysis.failure->text);
    } else if (analysis.repair) {
        AccountRepair(*analysis.repair, tally);
    }
}

// An item that names no file to analyse; false when the run must stop.
bool Tell(const WorkItem& item, Messages& messages, Tally& tally) {
    switch (item.kind) {
    case WorkItem::Kind::Failure:
        ++tally.otherFailures;
        messages.about(item.name, item.text);
        return true;
    case WorkItem::Kind::Notice:
        messages.about(item.name, item.text);
        return true;
    case WorkItem::Kind::ListFailure:
        tally.listFailed = true;
        TellListFailure(messages, item.name, item.text);
        return false;
    case WorkItem::Kind::File:
    case WorkItem::Kind::End:
        break;
    }
    return false;
}

int ExitStatusOf(const Tally& tally, const Options& options) {
    if (tally.listFailed) {
        return kExitUsage;
    }
    if (tally.failedFiles > 0 || tally.otherFailures > 0 || tally.repairsFailed > 0) {
        return kExitSomeFailed;
    }
    switch (options.output.kind) {
    case OutputKind::Fix:
        return tally.keepProblems > 0 ? kExitProblemsFound : kExitSuccess;
    case OutputKind::Check:
        return tally.exactTotals.filesWithProblems() > 0 ? kExitProblemsFound : kExitSuccess;
    case OutputKind::Records:
    case OutputKind::Totals:
        break;
    }
    return kExitSuccess;
}

} // namespace

int RunReport(const Options& options, const Separators& separators, const Streams& streams) {
    system::CatchStopSignals();
    ProgressLine progress(streams.err, streams.errIsTerminal);
    Messages messages(streams.out, streams.err, progress);
    std::string listReason;
    std::optional<PathReader> list =
        options.filesFrom
            ? PathReader::open(*options.filesFrom, options.nullSeparated ? '\0' : '\n', listReason)
            : std::nullopt;
    if (options.filesFrom && !list) {
        TellListFailure(messages, *options.filesFrom, listReason);
        return kExitUsage;
    }
    WorkFeed feed(options.paths, std::move(list), options.filesFrom.value_or(std::string()),
                  options.recursive);
    RecordPrinter printer(options, separators, streams.out);
    printer.begin();

    // The totals' time text takes the last file's analyser, as the window does; with no file, a
    // fresh one. It stays as it is after the loop: past the last file the jobs analyse nothing,
    // they only take the feed's end into their slots.
    const clsMP3time noFile;
    const clsMP3time* last = &noFile;
    Tally tally;
    const OutputKind kind = options.output.kind;
    const bool fix = kind == OutputKind::Fix;
    const std::optional<ExactOptions> exact =
        options.exact ? std::optional(ExactOptions{.wholeFile = kind == OutputKind::Check ||
                                                                options.thorough || fix,
                                                   .thorough = options.thorough,
                                                   .layout = fix})
                      : std::nullopt;
    const std::optional<RepairOptions> repair =
        fix ? std::optional(RepairOptions{options.dryRun, options.backup}) : std::nullopt;
    FileJobs analyses(feed, exact, options.jobs, repair);
    for (const FileAnalysis* analysis = &analyses.next();
         analysis->item.kind != WorkItem::Kind::End; analysis = &analyses.next()) {
        if (analysis->stopped) {
            break;
        }
        if (analysis->item.kind != WorkItem::Kind::File) {
            if (!Tell(analysis->item, messages, tally)) {
                break;
            }
            continue;
        }
        Account(*analysis, options, messages, tally);
        last = &analysis->analyser;
        if (streams.outIsTerminal && kind != OutputKind::Totals) {
            progress.clear();
        }
        printer.file(*analysis);
        if (streams.output) {
            // A check's findings go out as they are found, wherever the output goes.
            streams.output->recordEnded(kind == OutputKind::Check || streams.outIsTerminal);
        } else if (streams.outIsTerminal) {
            streams.out.flush();
        }
        if (!streams.out) {
            return kExitOutputFailed;
        }
        progress.update(tally.files, feed.fileCount());
        if (system::StopSignal() != 0) {
            break; // no new file once a stop is asked
        }
    }
    progress.clear();
    const int stopSignal = system::StopSignal();
    if (stopSignal != 0) {
        messages.say("stopped by signal " + std::to_string(stopSignal) + " after " +
                     std::to_string(tally.files) + (tally.files == 1 ? " file" : " files"));
    }

    if (kind == OutputKind::Check) {
        printer.checkSummary(tally.exactTotals, tally.failedFiles + tally.otherFailures,
                             tally.failedFiles);
    }
    if (fix) {
        printer.fixSummary(tally.mended, tally.files, tally.keepProblems,
                           tally.failedFiles + tally.otherFailures + tally.repairsFailed);
    }
    if (kind == OutputKind::Totals && stopSignal == 0) { // part of the files would pass for all
        printer.totals(tally.totals, tally.exactTotals, *last);
        if (tally.failedFiles > 0) {
            messages.say(std::to_string(tally.failedFiles) + " of " + std::to_string(tally.files) +
                         " files could not be counted");
        }
    }
    streams.out.flush();
    if (!streams.out) {
        return kExitOutputFailed;
    }
    return stopSignal != 0 ? kExitStoppedBySignal + stopSignal : ExitStatusOf(tally, options);
}

} // namespace quaverly::cli
