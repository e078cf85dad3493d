#pragma once

#include "ByteFields.h"
#include "FrameHeader.h"
#include "Layer3SideInfo.h"

#include <cstddef>
#include <cstdint>

namespace quaverly::exact {

struct GranuleDecode {
    enum class Outcome : std::uint8_t {
        Fits,
        NoCodeWord, // bits that start no code word of the table
        PastLength, // the scale factors or big_values pairs run past part2_3_length
        PastLines,  // bits left after all 576 lines
    };
    Outcome outcome = Outcome::Fits;
    std::size_t bits = 0;          // read from the granule's first bit, scale factors included
    std::size_t lines = 0;         // frequency lines decoded
    bool droppedQuadruple = false; // the last count1 quadruple ran past part2_3_length
};

// Reads one granule and channel of a frame's main data, whose first bit is `startBit` of
// `mainData`: the scale factors, then the big_values pairs and count1 quadruples, to the end
// of its part2_3_length. Only the code words are read: no value is computed.
[[nodiscard]] GranuleDecode DecodeGranuleChannel(Bytes mainData, std::size_t startBit,
                                                 const FrameHeader& frame,
                                                 const Layer3SideInfo& info, std::size_t gr,
                                                 std::size_t ch);

} // namespace quaverly::exact
