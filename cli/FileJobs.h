#pragma once

#include "ExactAnalysis.h"
#include "FailureReason.h"
#include "OrderedJobs.h"
#include "clsMP3time.h"

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

namespace quaverly::cli {

// What the report takes from one file: the analyser after refresh() with its verdict, the
// exact analysis when it was asked for, and why the file could not be analysed, if it could not.
struct FileAnalysis {
    clsMP3time analyser;
    bool verdict = false;
    std::optional<ExactResult> exact;
    std::optional<FailureReason> failure; // asks the file system too: done here, in parallel
};

// The files' analyses, run on `jobs` threads ahead of the report and handed back in list order,
// so that a slow disk or a network share has several files in flight. The files ahead wait in a
// window of slots: memory stays bounded whatever the number of files.
class FileJobs {
public:
    // `files` must outlive this object.
    FileJobs(const std::vector<std::string>& files, bool exact, std::size_t jobs);

    // The next file's analysis, valid until the next call.
    [[nodiscard]] const FileAnalysis& next() { return jobs_.next(); }

private:
    OrderedJobs<FileAnalysis> jobs_;
};

} // namespace quaverly::cli
