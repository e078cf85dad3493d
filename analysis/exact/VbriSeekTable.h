#pragma once

#include "AudioLayout.h"

#include <cstdint>
#include <span>
#include <vector>

namespace quaverly::exact {

enum class VbriTableFit {
    Holds,      // every entry already tells its frames' bytes
    Rewritten,  // the entries were made anew
    CannotHold, // an entry's bytes do not fit its size: the table cannot tell the audio
};

// Makes the VBRI frame's seek table, in `frame`, tell the frames that start at `frameStarts`
// (in the file as it will be, the last ending at `audioEnd`), the VBRI frame starting at
// `tagFrameAt`. Writers differ on whether the first entry counts the VBRI frame: the table is
// made anew as the entries it has agree with best.
VbriTableFit FitVbriTable(std::span<std::uint8_t> frame, const VbriTable& table,
                          std::int64_t tagFrameAt, const std::vector<std::int64_t>& frameStarts,
                          std::int64_t audioEnd);

} // namespace quaverly::exact
