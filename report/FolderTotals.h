#pragma once

#include "Formatting.h"
#include "clsMP3time.h"

#include <cstdint>
#include <string>

namespace quaverly {

// The running totals of a totals run: every file adds the seconds its analyser holds after
// refresh(), whatever the verdict, and its true size (a file that cannot be opened adds 0 to
// both).
class FolderTotals {
public:
    void add(const clsMP3time& analyser) { add(analyser, TrueFileSize(analyser)); }
    // With the size already known, so that the file system is not asked again.
    void add(const clsMP3time& analyser, std::int64_t fileBytes) {
        totalSeconds_ += static_cast<double>(analyser.seconds());
        totalBytes_ += fileBytes;
    }

    [[nodiscard]] double totalSeconds() const { return totalSeconds_; }
    [[nodiscard]] std::int64_t totalBytes() const { return totalBytes_; }

    // "Total Time: d:hh:mm:ss", the clock taken through the analyser's seconds-to-days factor.
    [[nodiscard]] std::string TimeText(const clsMP3time& analyser,
                                       const Separators& separators) const;
    // "Total Size: N Kb".
    [[nodiscard]] std::string SizeText(const Separators& separators) const;

    // The size of the analyser's file as the file system gives it: the analyser's own FileSize
    // stops at 2147483647 bytes. 0 for a file that is missing or no regular file.
    [[nodiscard]] static std::int64_t TrueFileSize(const clsMP3time& analyser);

private:
    double totalSeconds_ = 0.0;
    std::int64_t totalBytes_ = 0;
};

// The label texts from their numbers: the day quotient (seconds / 86400), the clock value
// (a date value) and the byte total.
[[nodiscard]] std::string TotalTimeText(double dayQuotient, double clockValue,
                                        const Separators& separators);
[[nodiscard]] std::string TotalSizeText(double totalBytes, const Separators& separators);

} // namespace quaverly
