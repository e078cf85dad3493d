#pragma once

#include "ExactAnalysis.h"
#include "FailureReason.h"
#include "FileCollection.h"
#include "MeasuredReport.h"
#include "OrderedJobs.h"
#include "WorkFeed.h"
#include "clsMP3time.h"

#include <cstddef>
#include <cstdint>
#include <optional>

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
};

// The items' analyses, run on `jobs` threads ahead of the report and handed back in order, so
// that a slow disk or a network share has several files in flight. The items ahead wait in a
// window of slots: memory stays bounded whatever the number of files.
class FileJobs {
public:
    // `feed` must outlive this object.
    FileJobs(WorkFeed& feed, bool exact, std::size_t jobs);

    // The next item's analysis, valid until the next call; End once the feed has ended.
    [[nodiscard]] const FileAnalysis& next() { return jobs_.next(); }

private:
    OrderedJobs<FileAnalysis> jobs_;
};

} // namespace quaverly::cli
