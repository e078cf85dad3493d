#pragma once

#include "CommandLine.h"
#include "CsvTable.h"
#include "ExactText.h"
#include "FileJobs.h"
#include "FolderTotals.h"
#include "Formatting.h"

#include <ostream>

namespace quaverly::cli {

// Writes the records of a run in the format the options ask for.
class RecordPrinter {
public:
    RecordPrinter(const Options& options, const Separators& separators, std::ostream& out);

    // What comes before the first record: the CSV header row of a file table.
    void begin();
    // One analysed (or failed) file; nothing with --totals; with --check, a line only for a
    // file that has problems.
    void file(const FileAnalysis& analysis);
    // With --check, after the last file: how many of the files have problems.
    // "2 of 1203 files have problems; 1 could not be checked": the files checked, and those
    // that were not (no file read, no folder listed), never counted as clean.
    void checkSummary(const ExactTotals& exactTotals, std::size_t unchecked, std::size_t unread);
    // With --fix, after the last file: how many were mended, keep problems, failed.
    void fixSummary(std::size_t mended, std::size_t files, std::size_t keepProblems,
                    std::size_t failed);
    // The totals, with --totals; `last` is the analyser of the last file, whose factor the
    // estimate's time text takes, as the window does.
    void totals(const FolderTotals& totals, const ExactTotals& exactTotals, const clsMP3time& last);

private:
    void fileText(const FileAnalysis& analysis);
    void fileCheck(const FileAnalysis& analysis);
    void fileFix(const FileAnalysis& analysis);

    const Options& options_;
    const Separators& separators_;
    std::ostream& out_;
    CsvColumns fileColumns_;
};

} // namespace quaverly::cli
