#pragma once

#include "Layer3Fault.h"

#include <cstddef>
#include <cstdint>

namespace quaverly::exact {

// Where each frame's main data lies among the main-data bytes of its stream, counted as
// decoders count them: only the bytes after each frame's side information, none of the bytes
// between frames.
class Layer3Reservoir {
public:
    struct Placed {
        Layer3Fault fault = Layer3Fault::None; // CutAtStart, ReservoirOverlap, MainDataOverflow
        std::int64_t start = 0;                // of this frame's main data
    };

    // The next frame: its main_data_begin, the main-data bytes it carries and the bits its
    // granules code.
    Placed place(std::size_t mainDataBegin, std::size_t mainDataBytes, std::size_t part23Bits);

    void restart() { *this = Layer3Reservoir{}; }

private:
    std::int64_t streamBytes_ = 0; // main-data bytes of the earlier frames
    std::int64_t previousEnd_ = 0;
};

} // namespace quaverly::exact
