#pragma once

#include "ExactAnalysis.h"
#include "FileIdentity.h"
#include "RepairPlan.h"

#include <optional>
#include <string>
#include <vector>

namespace quaverly {

// What --fix did to one file.
struct RepairOutcome {
    enum class Kind {
        NothingToMend, // clean: not written
        CannotMend,    // its problems are none a repair may touch: not written
        Mended,        // written, verified and in place
        WouldMend,     // --dry-run: what a repair would do
        Failed,        // it could not be read, planned or written: the original stays
    };
    Kind kind = Kind::NothingToMend;
    RepairPlan plan;
    std::vector<ProblemCode> after; // the problems the repaired file still has
    std::string backupName;
    std::string failure;
};

struct RepairOptions {
    bool dryRun = false;
    bool backup = true;
};

// Mends the named file as its whole-file analysis with its layout (`exact`) says it can be:
// the new content is written beside it, flushed, analysed again and held to the input (every
// kept frame and tag byte for byte, no problem but those left), and takes the file's place only
// then, while the file is still what `identity` says it was when it was read.
[[nodiscard]] RepairOutcome RepairFile(const std::string& name, const ExactResult& exact,
                                       const std::optional<FileIdentity>& identity,
                                       std::int64_t fileBytes, const ExactOptions& analysis,
                                       const RepairOptions& options);

} // namespace quaverly
