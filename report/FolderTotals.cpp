#include "FolderTotals.h"

#include "PathNames.h"

#include <cmath>
#include <filesystem>
#include <limits>
#include <system_error>

namespace quaverly {

std::string FolderTotals::TimeText(const clsMP3time& analyser, const Separators& separators) const {
    return TotalTimeText(totalSeconds_ / 86400.0, analyser.ConvertSeconds(totalSeconds_),
                         separators);
}

std::string FolderTotals::SizeText(const Separators& separators) const {
    return TotalSizeText(static_cast<double>(totalBytes_), separators);
}

std::int64_t FolderTotals::TrueFileSize(const clsMP3time& analyser) {
    // Below its ceiling the analyser's size is the file's, read when it opened the file: asking
    // again would cost a call per file. 0 is also what it holds when it could not read the head.
    const std::int32_t analysed = analyser.FileSize();
    if (analysed > 0 && analysed < std::numeric_limits<std::int32_t>::max()) {
        return analysed;
    }
    std::error_code error;
    const std::filesystem::path path = PathOfName(analyser.FileName());
    if (!std::filesystem::is_regular_file(path, error)) {
        return 0;
    }
    const std::uintmax_t size = std::filesystem::file_size(path, error);
    return error ? 0 : static_cast<std::int64_t>(size);
}

std::string TotalTimeText(double dayQuotient, double clockValue, const Separators& separators) {
    return "Total Time: " + FormatDayCount(std::trunc(dayQuotient), separators.time) +
           FormatClockTime(clockValue, separators.time);
}

std::string TotalSizeText(double totalBytes, const Separators& separators) {
    return "Total Size: " + FormatGroupedWhole(totalBytes / 1024.0, separators.thousands) + " Kb";
}

} // namespace quaverly
