#include "FileJobs.h"

#include "FolderTotals.h"
#include <limits>

namespace quaverly::cli {
namespace {

// Enough results waiting that one slow file (a long walk of every frame, a slow open) does not
// stall the other threads, and that idle threads are woken for a run of files rather than one
// each (on few cores a wake per file costs more than the file); few enough that the waiting
// results stay small: the read buffers belong to the threads, not to the results.
constexpr std::size_t kSlotsPerJob = 16;

// The items are known one by one as the feed gives them: the jobs run until it ends.
constexpr std::size_t kUnknownCount = std::numeric_limits<std::size_t>::max();

void Analyse(const std::string& file, bool exact, FileAnalysis& slot) {
    slot.analyser.FileName(file);
    slot.verdict = slot.analyser.refresh();
    slot.fileBytes = FolderTotals::TrueFileSize(slot.analyser);
    // The exact analysis only adds figures: the verdict above stays the report's.
    slot.exact.reset();
    slot.firstFrame.reset();
    if (exact) {
        thread_local ExactAnalysis analysis; // keeps its buffers for the next file
        slot.exact = analysis.analyse(file);
        if (slot.exact->outcome == ExactOutcome::Measured) {
            slot.firstFrame = ReadFirstFrame(slot.exact->firstFrameHeader, *slot.exact);
        }
    }
    // With the exact analysis its measurement decides, whatever the first 4096 bytes gave.
    const bool analysed = slot.exact ? slot.exact->outcome == ExactOutcome::Measured : slot.verdict;
    slot.failure.reset();
    if (!analysed) {
        slot.failure = DiagnoseFailure(file, slot.analyser, slot.exact);
    }
}

} // namespace

FileJobs::FileJobs(WorkFeed& feed, bool exact, std::size_t jobs)
    : jobs_(kUnknownCount, jobs, jobs * kSlotsPerJob,
            [&feed, exact](std::size_t index, FileAnalysis& slot) {
                slot.item = feed.take(index);
                if (slot.item.kind == WorkItem::Kind::File) {
                    Analyse(slot.item.name, exact, slot);
                }
            }) {}

} // namespace quaverly::cli
