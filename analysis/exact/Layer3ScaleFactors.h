#pragma once

#include "FrameHeader.h"
#include "Layer3SideInfo.h"

#include <cstddef>
#include <cstdint>

namespace quaverly::exact {

// How many bits a granule and channel's scale factors take at the start of its part2_3_length
// bits: from slen1 and slen2 in MPEG-1 (band groups that granule 1 takes over from granule 0
// by scfsi cost nothing), from the partition table in MPEG-2 and 2.5, where the right channel of
// intensity stereo codes its own.
[[nodiscard]] std::size_t ScaleFactorBits(const FrameHeader& frame, const Layer3SideInfo& info,
                                          std::size_t granule, std::size_t channel);

} // namespace quaverly::exact
