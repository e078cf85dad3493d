/*
 * Runs the exact analysis on one file or on a list, with a separate ExactAnalysis for each call,
 * so that two runs at once share no analyser.
 */
#include "ExactRuns.h"

namespace quaverly {

ExactResult AnalyseExactly(const std::string& path, const std::atomic<bool>& stop) {
    ExactAnalysis analysis;
    return analysis.analyse(path, &stop);
}

void AnalyseEachExactly(const std::vector<std::string>& paths, const std::atomic<bool>& stop,
                        const std::function<void(std::size_t, const ExactResult&)>& analysed) {
    ExactAnalysis analysis; // one read buffer for every file
    for (std::size_t index = 0; index < paths.size() && !stop.load(); ++index) {
        const ExactResult result = analysis.analyse(paths[index], &stop);
        if (result.outcome == ExactOutcome::Stopped) {
            return;
        }
        // Called on the worker's own thread, before the next file is opened.
        analysed(index, result);
    }
}

} // namespace quaverly
