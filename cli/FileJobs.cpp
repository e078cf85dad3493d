#include "FileJobs.h"

#include "FilesInFlight.h"
#include "SafeReplace.h"
#include "SystemCalls.h"

#include <limits>

namespace quaverly::cli {
namespace {

// The items are known one by one as the feed gives them: the jobs run until it ends.
constexpr std::size_t kUnknownCount = std::numeric_limits<std::size_t>::max();

} // namespace

FileJobs::FileJobs(WorkFeed& feed, const std::optional<ExactOptions>& exact, std::size_t jobs,
                   const std::optional<RepairOptions>& repair)
    : jobs_(kUnknownCount, jobs, jobs * kWaitingResultsPerThread,
            [&feed, exact, repair](std::size_t index, FileAnalysis& slot) {
                slot.item = feed.take(index);
                slot.repair.reset();
                slot.stopped = false;
                if (slot.item.kind != WorkItem::Kind::File) {
                    return;
                }
                const std::atomic<bool>& stop = system::StopRequested();
                if (stop) {
                    slot.stopped = true; // no new file once a stop is asked
                    return;
                }
                // Taken before the file is read: a change after it stops the repair.
                const std::optional<FileIdentity> identity =
                    repair ? IdentityOf(slot.item.name) : std::nullopt;
                AnalyseFile(slot.item.name, exact, slot, &stop);
                if (repair && exact && slot.exact && !slot.stopped) {
                    slot.repair = RepairFile(slot.item.name, *slot.exact, identity, slot.fileBytes,
                                             *exact, *repair);
                }
            }) {}

} // namespace quaverly::cli
