#include "Layer3Reservoir.h"

#include <algorithm>

namespace quaverly::exact {

Layer3Reservoir::Placed Layer3Reservoir::place(std::size_t mainDataBegin, std::size_t mainDataBytes,
                                               std::size_t part23Bits) {
    Placed placed;
    placed.start = streamBytes_ - static_cast<std::int64_t>(mainDataBegin);
    const std::int64_t end = placed.start + static_cast<std::int64_t>((part23Bits + 7) / 8);
    const std::int64_t available = streamBytes_ + static_cast<std::int64_t>(mainDataBytes);
    if (placed.start < 0) {
        placed.fault = Layer3Fault::CutAtStart;
    } else if (placed.start < previousEnd_) {
        placed.fault = Layer3Fault::ReservoirOverlap;
    } else if (end > available) {
        placed.fault = Layer3Fault::MainDataOverflow;
    }
    streamBytes_ = available;
    // A frame that overflows has no more bytes than its own: the next frame is not blamed for it.
    previousEnd_ = std::min(end, available);
    return placed;
}

} // namespace quaverly::exact
