#include "ExactRuns.h"

#include "OrderedJobs.h"

namespace quaverly {
namespace {

// Files in flight, as in the batch command: the analysis of a file is mostly waiting for its
// reads, and storage answers many requests at once much sooner than one after the other.
constexpr std::size_t kFilesInFlight = 16;
// Results that may wait for an earlier, slower file, so that it stalls none of the threads.
constexpr std::size_t kWaitingResults = kFilesInFlight * 16;

} // namespace

ExactResult AnalyseExactly(const std::string& path, const std::atomic<bool>& stop) {
    ExactAnalysis analysis;
    return analysis.analyse(path, &stop);
}

void AnalyseEachExactly(const std::vector<std::string>& paths, const std::atomic<bool>& stop,
                        const std::function<void(std::size_t, const ExactResult&)>& analysed) {
    OrderedJobs<ExactResult> jobs(
        paths.size(), kFilesInFlight, kWaitingResults,
        [&paths, &stop](std::size_t index, ExactResult& slot) {
            thread_local ExactAnalysis analysis; // keeps its buffers for the thread's next file
            slot = analysis.analyse(paths[index], &stop);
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
