#include "FileJobs.h"

#include "FilesInFlight.h"

#include <limits>

namespace quaverly::cli {
namespace {

// The items are known one by one as the feed gives them: the jobs run until it ends.
constexpr std::size_t kUnknownCount = std::numeric_limits<std::size_t>::max();

} // namespace

FileJobs::FileJobs(WorkFeed& feed, const std::optional<ExactOptions>& exact, std::size_t jobs)
    : jobs_(kUnknownCount, jobs, jobs * kWaitingResultsPerThread,
            [&feed, exact](std::size_t index, FileAnalysis& slot) {
                slot.item = feed.take(index);
                if (slot.item.kind == WorkItem::Kind::File) {
                    AnalyseFile(slot.item.name, exact, slot);
                }
            }) {}

} // namespace quaverly::cli
