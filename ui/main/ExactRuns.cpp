#include "ExactRuns.h"

#include "FilesInFlight.h"
#include "InputFile.h"
#include "OrderedJobs.h"
#include "SafeReplace.h"

namespace quaverly {
namespace {

// The window's exact analysis vouches for every byte: it reads every file whole, and says where
// its frames lie, so that a repair can be planned from it.
constexpr ExactOptions kWholeFile{.wholeFile = true, .thorough = false, .layout = true};

ExactFinding Find(ExactAnalysis& analysis, const std::string& path, const std::atomic<bool>& stop,
                  ExactProgress* progress = nullptr) {
    ExactFinding finding;
    // Taken before the file is read: a change after it stops the repair.
    finding.identity = IdentityOf(path);
    {
        InputFile file; // closed before a repair reads it again
        if (file.open(path)) {
            finding.fileBytes = file.length().value_or(0);
            if (progress != nullptr) {
                progress->fileBytes = finding.fileBytes;
            }
            finding.result = analysis.analyse(file, kWholeFile, &stop,
                                              progress != nullptr ? &progress->bytesRead : nullptr);
        }
    }
    if (finding.result.outcome == ExactOutcome::Measured) {
        finding.repair = RepairFile(path, finding.result, finding.identity, finding.fileBytes,
                                    kWholeFile, {.dryRun = true});
    }
    return finding;
}

} // namespace

ExactFinding AnalyseExactly(const std::string& path, const std::atomic<bool>& stop,
                            ExactProgress* progress) {
    ExactAnalysis analysis;
    return Find(analysis, path, stop, progress);
}

void AnalyseEachExactly(const std::vector<std::string>& paths, const std::atomic<bool>& stop,
                        const std::function<void(std::size_t, const ExactFinding&)>& analysed) {
    // Each thread's analysis keeps its buffers for the thread's next file.
    OrderedJobs<ExactFinding, ExactAnalysis> jobs(
        paths.size(), kFilesInFlight, kFilesInFlight * kWaitingResultsPerThread,
        [&paths, &stop](std::size_t index, ExactFinding& slot, ExactAnalysis& analysis) {
            slot = Find(analysis, paths[index], stop);
            slot.result.layout.reset();
        });
    for (std::size_t index = 0; index < paths.size() && !stop.load(); ++index) {
        const ExactFinding& finding = jobs.next();
        if (finding.result.outcome == ExactOutcome::Stopped) {
            return;
        }
        analysed(index, finding);
    }
}

RepairStep RepairAsFound(const std::string& path, const ExactFinding& finding,
                         const std::atomic<bool>& stop) {
    RepairStep step;
    step.outcome =
        RepairFile(path, finding.result, finding.identity, finding.fileBytes, kWholeFile, {});
    step.after = AnalyseExactly(path, stop);
    return step;
}

RepairOutcome RepairAfresh(const std::string& path, const std::atomic<bool>& stop) {
    ExactAnalysis analysis;
    const ExactFinding finding = Find(analysis, path, stop);
    if (finding.result.outcome == ExactOutcome::Stopped) {
        RepairOutcome stopped;
        stopped.kind = RepairOutcome::Kind::Failed;
        stopped.failure = "stopped before it was read";
        return stopped;
    }
    return RepairFile(path, finding.result, finding.identity, finding.fileBytes, kWholeFile, {});
}

} // namespace quaverly
