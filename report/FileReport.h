#pragma once

#include "Formatting.h"
#include "clsMP3time.h"

#include <string>
#include <string_view>

namespace quaverly {

// Shown in place of a report when the analysis fails; it has no line end.
inline constexpr std::string_view kDataNotAvailable = "Data Not Available";

inline constexpr std::string_view kWindowLineEnd = "\r\n";

// The thirteen-line report of an analyser whose refresh() succeeded. listedName is the
// entry's name as the file list shows it; every line, the last included, ends in lineEnd.
[[nodiscard]] std::string FileReportText(const clsMP3time& analyser, std::string_view listedName,
                                         const Separators& separators,
                                         std::string_view lineEnd = kWindowLineEnd);

} // namespace quaverly
