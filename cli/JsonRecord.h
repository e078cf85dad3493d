#pragma once

#include "ExactAnalysis.h"
#include "ExactText.h"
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

// The exact figures of one file (--exact), under the record's own "exact" key; a file that
// was not measured gives only its "outcome".
[[nodiscard]] QJsonObject ExactRecord(const ExactResult& result);

// The exact total of a totals run (--exact), under the totals record's "exact" key.
[[nodiscard]] QJsonObject ExactTotalsRecord(const ExactTotals& totals);

} // namespace quaverly::cli
