#pragma once

#include "SystemCalls.h"

#include <optional>
#include <string>

namespace quaverly {

// The files a repair writes beside the original before they take their place are hidden and
// carry the original's name and a random suffix: ".NAME.quaverly-repair-XXXXXX". A run that was
// killed leaves one of them, recognisably ours, and nothing that looks like a finished file.
struct RepairTemporary {
    std::string name;
    system::FileHandle handle = system::kNoFile;
};

// Creates a new such file in the folder of `name`, never one that exists; nothing when the
// folder takes no new file, with the system's words in `failure`.
[[nodiscard]] std::optional<RepairTemporary> CreateRepairTemporary(const std::string& name,
                                                                   system::CallFailure& failure);

// Whether a file name (without its folder) is one that CreateRepairTemporary gives for `name`.
[[nodiscard]] bool IsRepairTemporaryOf(const std::string& name, const std::string& fileName);

} // namespace quaverly
