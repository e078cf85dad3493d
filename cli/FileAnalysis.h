#pragma once

#include "ExactAnalysis.h"
#include "FailureReason.h"
#include "FileRepair.h"
#include "MeasuredReport.h"
#include "WorkFeed.h"
#include "clsMP3time.h"

#include <atomic>
#include <cstdint>
#include <optional>
#include <string>

namespace quaverly::cli {

// What the report takes from one item: for a file, the analyser after refresh() with its
// verdict, the exact analysis and its first frame when it was asked for, the file's true size,
// and why the file could not be analysed, if it could not.
struct FileAnalysis {
    WorkItem item;
    clsMP3time analyser;
    bool verdict = false;
    std::int64_t fileBytes = 0;
    std::optional<ExactResult> exact;
    std::optional<FirstFrame> firstFrame;
    std::optional<FailureReason> failure; // asks the file system too: done here, in parallel
    std::optional<RepairOutcome> repair;  // with --fix
    bool stopped = false; // a stop was asked before the file was done: it has no record
};

// Analyses the named file into `slot` (its item aside), with the exact analysis when `exact`
// is given, which ends early once `stop` turns true. The file is opened once and its start read
// once for both analyses: on a slow disk or a share each open and each request is a wait. The
// exact analysis runs in `analysis`, which keeps its buffers for the caller's next file.
// `listedRegular`: its folder's listing found it a regular file (InputFile::open).
void AnalyseFile(const std::string& name, const std::optional<ExactOptions>& exact,
                 ExactAnalysis& analysis, FileAnalysis& slot,
                 const std::atomic<bool>* stop = nullptr, bool listedRegular = false);

} // namespace quaverly::cli
