#include "ExactRuns.h"

#include "ExactAnalysis.h"
#include "ExactText.h"

namespace quaverly {

std::string ExactFileLines(const std::string& path, const Separators& separators) {
    ExactAnalysis analysis;
    return ExactLines(analysis.analyse(path), separators);
}

std::string ExactTotalLine(const std::vector<std::string>& paths, const Separators& separators,
                           const std::atomic<bool>& stop) {
    ExactAnalysis analysis; // one read buffer for every file
    ExactTotals totals;
    for (const std::string& path : paths) {
        if (stop.load()) {
            break;
        }
        totals.add(analysis.analyse(path));
    }
    return totals.Line(separators);
}

} // namespace quaverly
