#pragma once

#include "ByteFields.h"
#include "FrameHeader.h"
#include "Layer3Fault.h"
#include "Layer3MainData.h"
#include "Layer3Reservoir.h"
#include "Layer3SideInfo.h"

namespace quaverly::exact {

// The checks of a Layer III stream that need no decoding: the side information's legal values
// and the bit reservoir, and with `huffman` (the thorough level) a pass over each granule's
// scale factors and code words.
class Layer3Checks {
public:
    explicit Layer3Checks(bool huffman) : huffman_(huffman) {}

    // One audio frame of a Layer III stream, in file order; `frame` holds all of its bytes,
    // header first. Never fails out loud: the fault, or None.
    [[nodiscard]] Layer3Fault check(Bytes frame, const FrameHeader& header);

    // The next frame starts a new stream: start the bookkeeping afresh.
    void restart();

private:
    [[nodiscard]] Layer3Fault huffmanFault(Bytes mainData, std::size_t firstBit,
                                           const FrameHeader& header,
                                           const Layer3SideInfo& info) const;

    bool huffman_;
    Layer3SideInfo sideInfo_; // of the last frame, read anew for each
    Layer3Reservoir reservoir_;
    Layer3MainData mainData_;
};

} // namespace quaverly::exact
