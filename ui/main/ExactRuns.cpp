#include "ExactRuns.h"

#include "FilesInFlight.h"
#include "OrderedJobs.h"

namespace quaverly {
namespace {

// The window's exact analysis vouches for every byte: it reads every file whole.
constexpr ExactOptions kWholeFile{.wholeFile = true, .thorough = false};

} // namespace

ExactResult AnalyseExactly(const std::string& path, const std::atomic<bool>& stop) {
    ExactAnalysis analysis;
    return analysis.analyse(path, kWholeFile, &stop);
}

void AnalyseEachExactly(const std::vector<std::string>& paths, const std::atomic<bool>& stop,
                        const std::function<void(std::size_t, const ExactResult&)>& analysed) {
    OrderedJobs<ExactResult> jobs(
        paths.size(), kFilesInFlight, kFilesInFlight * kWaitingResultsPerThread,
        [&paths, &stop](std::size_t index, ExactResult& slot) {
            thread_local ExactAnalysis analysis; // keeps its buffers for the thread's next file
            slot = analysis.analyse(paths[index], kWholeFile, &stop);
        });
    for (std::size_t index = 0; index < paths.size() && !stop.load(); ++index) {
        const ExactResult& result = jobs.next();
        if (result.outcome == ExactOutcome::Stopped) {
            return;
        }
        analysed(index, result);
    }
}

} // namespace quaverly
