#pragma once

#include <cstdint>
#include <string_view>

namespace quaverly::exact {

enum class Layer3Fault : std::uint8_t {
    None,
    CutAtStart,       // the stream's first frames take main data from before its first frame
    ReservoirOverlap, // main data starts before the end of the previous frame's
    MainDataOverflow, // main data runs past the bytes available before the next frame
    BigValues,        // big_values above 288
    BlockTypeZero,    // window switching with block type 0
    RegionCount,      // region counts beyond the 22 long bands
    UnusedTable,      // Huffman table 4 or 14
    ScaleFactorBits,  // scale factor bits longer than part2_3_length
    Huffman,          // (thorough) code words that do not fit part2_3_length
};

// A short English phrase for the fault.
[[nodiscard]] std::string_view Layer3FaultText(Layer3Fault fault);

} // namespace quaverly::exact
