#pragma once

#include "FileAnalysis.h"
#include "OrderedJobs.h"
#include "WorkFeed.h"

#include <cstddef>
#include <optional>

namespace quaverly::cli {

// The items' analyses, run on up to `jobs` threads ahead of the report and handed back in order,
// so that a slow disk or a network share has several files in flight: kFilesInFlight at first,
// more only while the files keep the threads waiting. No more threads start than
// there are files, when the feed knows how many: one file is analysed on the caller's thread. The
// items ahead wait in a window of slots: memory stays bounded whatever the number of files.
class FileJobs {
public:
    // `feed` must outlive this object.
    // With `repair`, each file is also mended as its analysis says it can be.
    FileJobs(WorkFeed& feed, const std::optional<ExactOptions>& exact, std::size_t jobs,
             const std::optional<RepairOptions>& repair = std::nullopt);

    // The next item's analysis, valid until the next call; End once the feed has ended.
    [[nodiscard]] const FileAnalysis& next() { return jobs_.next(); }

    // The threads started besides the caller's.
    [[nodiscard]] std::size_t threads() const { return jobs_.threads(); }

private:
    OrderedJobs<FileAnalysis, ExactAnalysis> jobs_; // each thread's analysis keeps its buffers
};

} // namespace quaverly::cli
