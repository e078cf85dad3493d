#pragma once

#include "Formatting.h"
#include "clsMP3time.h"

#include <string>

namespace quaverly {

// The running totals of a totals run: every file adds what its analyser holds after
// refresh(), whatever the verdict (a file that cannot be opened adds 0 to both).
class FolderTotals {
public:
    void add(const clsMP3time& analyser) {
        totalSeconds_ += static_cast<double>(analyser.seconds());
        totalBytes_ += static_cast<double>(analyser.FileSize());
    }

    [[nodiscard]] double totalSeconds() const { return totalSeconds_; }
    [[nodiscard]] double totalBytes() const { return totalBytes_; }

    // "Total Time: d:hh:mm:ss", the clock taken through the analyser's seconds-to-days factor.
    [[nodiscard]] std::string TimeText(const clsMP3time& analyser,
                                       const Separators& separators) const;
    // "Total Size: N Kb".
    [[nodiscard]] std::string SizeText(const Separators& separators) const;

private:
    double totalSeconds_ = 0.0;
    double totalBytes_ = 0.0;
};

// The label texts from their numbers: the day quotient (seconds / 86400), the clock value
// (a date value) and the byte total.
[[nodiscard]] std::string TotalTimeText(double dayQuotient, double clockValue,
                                        const Separators& separators);
[[nodiscard]] std::string TotalSizeText(double totalBytes, const Separators& separators);

} // namespace quaverly
