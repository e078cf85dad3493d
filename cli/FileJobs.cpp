#include "FileJobs.h"

namespace quaverly::cli {
namespace {

// Enough results waiting that one slow file (a long walk of every frame, a slow open) does not
// stall the other threads, and that idle threads are woken for a run of files rather than one
// each (on few cores a wake per file costs more than the file); few enough that the waiting
// results stay small: the read buffers belong to the threads, not to the results.
constexpr std::size_t kSlotsPerJob = 16;

} // namespace

FileJobs::FileJobs(const std::vector<std::string>& files, bool exact, std::size_t jobs)
    : jobs_(files.size(), jobs, jobs * kSlotsPerJob,
            [&files, exact](std::size_t index, FileAnalysis& slot) {
                slot.analyser.FileName(files[index]);
                slot.verdict = slot.analyser.refresh();
                // The exact analysis only adds figures: the verdict above stays the report's.
                slot.exact.reset();
                if (exact) {
                    thread_local ExactAnalysis analysis; // keeps its buffers for the next file
                    slot.exact = analysis.analyse(files[index]);
                }
                // With the exact analysis its measurement decides, whatever the first 4096
                // bytes gave.
                const bool analysed =
                    slot.exact ? slot.exact->outcome == ExactOutcome::Measured : slot.verdict;
                slot.failure.reset();
                if (!analysed) {
                    slot.failure = DiagnoseFailure(files[index], slot.analyser, slot.exact);
                }
            }) {}

} // namespace quaverly::cli
