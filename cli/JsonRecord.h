#pragma once

#include "FolderTotals.h"
#include "clsMP3time.h"

#include <QJsonObject>
#include <string>

namespace quaverly::cli {

// One file: its name, the verdict under "refresh" and every property by its own name.
[[nodiscard]] QJsonObject FileRecord(const clsMP3time& analyser, bool verdict);

// The totals: the sums and both label texts.
[[nodiscard]] QJsonObject TotalsRecord(const FolderTotals& totals, const std::string& timeText,
                                       const std::string& sizeText);

} // namespace quaverly::cli
