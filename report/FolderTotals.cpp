#include "FolderTotals.h"

#include <cmath>

namespace quaverly {

std::string FolderTotals::TimeText(const clsMP3time& analyser, const Separators& separators) const {
    return TotalTimeText(totalSeconds_ / 86400.0, analyser.ConvertSeconds(totalSeconds_),
                         separators);
}

std::string FolderTotals::SizeText(const Separators& separators) const {
    return TotalSizeText(totalBytes_, separators);
}

std::string TotalTimeText(double dayQuotient, double clockValue, const Separators& separators) {
    return "Total Time: " + FormatDayCount(std::trunc(dayQuotient), separators.time) +
           FormatClockTime(clockValue, separators.time);
}

std::string TotalSizeText(double totalBytes, const Separators& separators) {
    return "Total Size: " + FormatGroupedWhole(totalBytes / 1024.0, separators.thousands) + " Kb";
}

} // namespace quaverly
