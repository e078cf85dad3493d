#pragma once

#include "FileRepair.h"

#include <string>
#include <vector>

namespace quaverly {

// What a repair did, would do or could not do, in one line without a line end: "mended
// junk-in-audio (50 bytes removed; backup NAME.bak)", "nothing to mend", "cannot be mended:
// audio-changed", "not mended: ...". Names in it are shown as ShownName shows them.
[[nodiscard]] std::string RepairText(const RepairOutcome& repair);

// What the repairs of several files would mend and change, in one line without a line end:
// "junk-in-audio, count-mismatch (100 bytes removed; frames, seek table rewritten)".
[[nodiscard]] std::string RepairsText(const std::vector<RepairPlan>& plans);

} // namespace quaverly
