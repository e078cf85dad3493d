#include "FileJobs.h"

#include "FilesInFlight.h"
#include "SafeReplace.h"
#include "SystemCalls.h"

#include <algorithm>
#include <limits>

namespace quaverly::cli {
namespace {

// The items and their End, when the feed knows them all; else they are known one by one as the
// feed gives them, and the jobs run until it ends.
std::size_t JobCount(const WorkFeed& feed) {
    const std::optional<std::size_t> items = feed.itemCount();
    return items ? *items + 1 : std::numeric_limits<std::size_t>::max();
}

// A thread for each file at most: the other items take no time.
std::size_t ThreadCount(const WorkFeed& feed, std::size_t jobs) {
    const std::optional<std::size_t> files = feed.fileCount();
    return files ? std::clamp<std::size_t>(*files, 1, std::max<std::size_t>(jobs, 1)) : jobs;
}

} // namespace

FileJobs::FileJobs(WorkFeed& feed, const std::optional<ExactOptions>& exact, std::size_t jobs,
                   const std::optional<RepairOptions>& repair)
    : jobs_(
          JobCount(feed), ThreadCount(feed, std::min(jobs, kFilesInFlight)),
          ThreadCount(feed, std::min(jobs, kFilesInFlight)) * kWaitingResultsPerThread,
          [&feed, exact, repair](std::size_t index, FileAnalysis& slot, ExactAnalysis& analysis) {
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
              AnalyseFile(slot.item.name, exact, analysis, slot, &stop, slot.item.listedRegular);
              if (repair && exact && slot.exact && !slot.stopped) {
                  slot.repair = RepairFile(slot.item.name, *slot.exact, identity, slot.fileBytes,
                                           *exact, *repair);
              }
          },
          ThreadCount(feed, jobs)) {}

} // namespace quaverly::cli
