#include "FileJobs.h"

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

} // namespace

FileJobs::FileJobs(WorkFeed& feed, bool exact, std::size_t jobs)
    : jobs_(kUnknownCount, jobs, jobs * kSlotsPerJob,
            [&feed, exact](std::size_t index, FileAnalysis& slot) {
                slot.item = feed.take(index);
                if (slot.item.kind == WorkItem::Kind::File) {
                    AnalyseFile(slot.item.name, exact, slot);
                }
            }) {}

} // namespace quaverly::cli
