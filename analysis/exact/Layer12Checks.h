#pragma once

#include "ByteFields.h"
#include "FrameHeader.h"

#include <cstdint>
#include <string_view>

namespace quaverly::exact {

// What a Layer I or II frame codes that no encoder writes, found without decoding it: Layer II
// frames carry no check of their own over the scale factors and samples.
enum class Layer12Fault : std::uint8_t {
    None,
    ForbiddenAllocation,    // Layer I allocation index 15
    AllocationOutsideTable, // Layer II: an index with no entry (no table of the standard has one)
    ReservedScaleFactor,    // scale factor index 63
    SampleCodeOutOfRange,   // Layer II: a grouped sample code >= levels^3 (3, 5, 9 levels)
    BeyondFrame, // the allocation, scale factors and samples need more bits than the frame holds
};

// A short English phrase, e.g. "the forbidden bit allocation 15".
[[nodiscard]] std::string_view Layer12FaultText(Layer12Fault fault);

// One Layer I or II audio frame; `frame` holds all its bytes, header first (and the 16-bit CRC
// word when header.crc). A fault of the allocation comes first, then whether all it allocates
// fits the frame, then the scale factors and sample codes in the order they are coded.
[[nodiscard]] Layer12Fault CheckLayer12Frame(Bytes frame, const FrameHeader& header);

} // namespace quaverly::exact
