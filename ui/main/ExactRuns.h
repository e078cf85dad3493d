#pragma once

#include "ExactAnalysis.h"
#include "FileIdentity.h"
#include "FileRepair.h"

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace quaverly {

// The exact analysis and the repair the window runs on request. They read whole files, so they
// run on a worker thread: nothing here touches a window. Once `stop` is set, the file being read
// ends at its next block (as Stopped) and no further file is read.

// A file's exact analysis, with what a repair of it would do.
struct ExactFinding {
    ExactResult result;
    std::optional<FileIdentity> identity; // taken before the file was read
    std::int64_t fileBytes = 0;
    RepairOutcome repair; // a dry run: WouldMend where a repair can mend something

    [[nodiscard]] bool mendable() const { return repair.kind == RepairOutcome::Kind::WouldMend; }
};

// How far the analysis of one file has got, for the window to show while it runs.
struct ExactProgress {
    std::atomic<std::int64_t> fileBytes{0}; // once the file is open
    std::atomic<std::int64_t> bytesRead{0};
};

// The result keeps its layout, for a repair of what it found.
[[nodiscard]] ExactFinding AnalyseExactly(const std::string& path, const std::atomic<bool>& stop,
                                          ExactProgress* progress = nullptr);

// Each file in list order, its finding handed to `analysed` with its index as soon as it and
// every file before it are known; a file cut short by the stop is not handed over. Several files
// are read at once, each on a thread of its own, so that slow storage has requests in flight.
// The results come without their layouts: a folder's would fill the memory.
void AnalyseEachExactly(const std::vector<std::string>& paths, const std::atomic<bool>& stop,
                        const std::function<void(std::size_t, const ExactFinding&)>& analysed);

// What a repair did, and the file as it is afterwards.
struct RepairStep {
    RepairOutcome outcome;
    ExactFinding after;
};

// Mends the file as `finding` says it can be (the original kept as NAME.bak); a file changed
// since it was read is refused. Then analyses it again: the stop ends that read, never the write.
[[nodiscard]] RepairStep RepairAsFound(const std::string& path, const ExactFinding& finding,
                                       const std::atomic<bool>& stop);

// Reads the file afresh and mends what it finds, the original kept as NAME.bak. The stop ends the
// read, never the write.
[[nodiscard]] RepairOutcome RepairAfresh(const std::string& path, const std::atomic<bool>& stop);

} // namespace quaverly
