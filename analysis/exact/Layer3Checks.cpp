#include "Layer3Checks.h"

#include "Layer3Huffman.h"
#include "Layer3Legal.h"
#include "Layer3SideInfo.h"

namespace quaverly::exact {

Layer3Fault Layer3Checks::check(Bytes frame, const FrameHeader& header) {
    const std::optional<Layer3SideInfo> info = ReadLayer3SideInfo(frame, header);
    if (!info) {
        return Layer3Fault::None; // too short to be a frame of the walk: nothing to hold it to
    }
    const Bytes ownMainData = frame.subspan(SideInfoOffset(header) + SideInfoSize(header));
    const Layer3Reservoir::Placed placed =
        reservoir_.place(info->mainDataBegin, ownMainData.size(), info->part23Bits());
    Bytes reachable;
    if (huffman_) {
        reachable = mainData_.append(ownMainData);
    }
    if (const Layer3Fault fault = SideInfoFault(header, *info); fault != Layer3Fault::None) {
        return fault;
    }
    if (placed.fault != Layer3Fault::None || !huffman_) {
        return placed.fault;
    }
    // No cut start: main_data_begin reaches no farther back than the bytes kept.
    return huffmanFault(reachable, (mainData_.kept() - info->mainDataBegin) * 8, header, *info);
}

Layer3Fault Layer3Checks::huffmanFault(Bytes mainData, std::size_t firstBit,
                                       const FrameHeader& header,
                                       const Layer3SideInfo& info) const {
    std::size_t bit = firstBit;
    for (std::size_t gr = 0; gr < info.granules; ++gr) {
        for (std::size_t ch = 0; ch < info.channels; ++ch) {
            const GranuleDecode decoded = DecodeGranuleChannel(mainData, bit, header, info, gr, ch);
            if (decoded.outcome != GranuleDecode::Outcome::Fits) {
                return Layer3Fault::Huffman;
            }
            bit += info.granule[gr][ch].part23Length;
        }
    }
    return Layer3Fault::None;
}

void Layer3Checks::restart() {
    reservoir_.restart();
    mainData_.restart();
}

} // namespace quaverly::exact
