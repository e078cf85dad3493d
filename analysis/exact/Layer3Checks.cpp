#include "Layer3Checks.h"

#include "Layer3Huffman.h"
#include "Layer3Legal.h"
#include "Layer3SideInfo.h"

#include <array>

namespace quaverly::exact {

Layer3Fault Layer3Checks::check(Bytes frame, const FrameHeader& header) {
    if (!ReadLayer3SideInfo(frame, header, sideInfo_)) {
        return Layer3Fault::None; // too short to be a frame of the walk: nothing to hold it to
    }
    const Layer3SideInfo& info = sideInfo_;
    const Bytes ownMainData = frame.subspan(SideInfoOffset(header) + SideInfoSize(header));
    const Layer3Reservoir::Placed placed =
        reservoir_.place(info.mainDataBegin, ownMainData.size(), info.part23Bits());
    Bytes reachable;
    if (huffman_) {
        reachable = mainData_.append(ownMainData);
    }
    if (const Layer3Fault fault = SideInfoFault(header, info); fault != Layer3Fault::None) {
        return fault;
    }
    if (placed.fault != Layer3Fault::None || !huffman_) {
        return placed.fault;
    }
    // No cut start: main_data_begin reaches no farther back than the bytes kept.
    return huffmanFault(reachable, (mainData_.kept() - info.mainDataBegin) * 8, header, info);
}

Layer3Fault Layer3Checks::huffmanFault(Bytes mainData, std::size_t firstBit,
                                       const FrameHeader& header,
                                       const Layer3SideInfo& info) const {
    // The granules of a frame are read side by side, a code word of each in turn: each one's
    // words wait on each other, the granules' do not.
    std::array<GranuleCursor, 4> cursors;
    std::size_t count = 0;
    std::size_t bit = firstBit;
    for (std::size_t gr = 0; gr < info.granules; ++gr) {
        for (std::size_t ch = 0; ch < info.channels; ++ch) {
            cursors[count++] = GranuleCursor(mainData, bit, header, info, gr, ch);
            bit += info.granule[gr][ch].part23Length;
        }
    }
    for (bool reading = true; reading;) {
        reading = false;
        for (std::size_t i = 0; i < count; ++i) {
            reading = cursors[i].step() || reading;
        }
    }
    for (std::size_t i = 0; i < count; ++i) {
        if (cursors[i].result().outcome != GranuleDecode::Outcome::Fits) {
            return Layer3Fault::Huffman;
        }
    }
    return Layer3Fault::None;
}

void Layer3Checks::restart() {
    reservoir_.restart();
    mainData_.restart();
}

} // namespace quaverly::exact
