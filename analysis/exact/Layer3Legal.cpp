/*
 * Holds the side information of each granule and channel to its legal values before any code word
 * is read. SideInfoFault takes them in coded order and stops at the first fault; within one, the
 * order of the tests decides which fault is named when several apply.
 */
#include "Layer3Legal.h"

#include "Layer3Bands.h"
#include "Layer3ScaleFactors.h"

#include <algorithm>

namespace quaverly::exact {
namespace {

constexpr std::size_t kMostBigValues = kGranuleLines / 2;
constexpr std::uint8_t kMissingTable = 4;
constexpr std::uint8_t kOtherMissingTable = 14;

Layer3Fault GranuleChannelFault(const FrameHeader& frame, const Layer3SideInfo& info,
                                std::size_t gr, std::size_t ch) {
    const GranuleChannel& coded = info.granule[gr][ch];
    if (coded.bigValues > kMostBigValues) {
        return Layer3Fault::BigValues;
    }
    if (coded.windowSwitching && coded.blockType == 0) {
        return Layer3Fault::BlockTypeZero;
    }
    // Each count is one less than the bands it spans, hence the 2: counts 13 and 7 span 22 bands
    // and pass, 15 and 7 span 24 and fail.
    if (!coded.windowSwitching &&
        std::size_t{coded.region0Count} + coded.region1Count + 2 > kLongBands) {
        return Layer3Fault::RegionCount;
    }
    const auto missing = [](std::uint8_t table) {
        return table == kMissingTable || table == kOtherMissingTable;
    };
    // Where the regions lie matters only to a missing table: most granules select none.
    if (std::any_of(coded.tableSelect.begin(), coded.tableSelect.end(), missing)) {
        const BigValueRegions regions = RegionsOf(frame, coded);
        std::size_t start = 0;
        for (std::size_t region = 0; region < regions.end.size(); ++region) {
            // An empty region reads no pairs, so its table number does no harm: with ends {36, 40,
            // 40} a 4 in the third region passes.
            if (regions.end[region] > start && missing(coded.tableSelect[region])) {
                return Layer3Fault::UnusedTable;
            }
            start = regions.end[region];
        }
    }
    // Equal lengths pass: such a granule has scale factors but no code words.
    if (ScaleFactorBits(frame, info, gr, ch) > coded.part23Length) {
        return Layer3Fault::ScaleFactorBits;
    }
    return Layer3Fault::None;
}

} // namespace

Layer3Fault SideInfoFault(const FrameHeader& frame, const Layer3SideInfo& info) {
    for (std::size_t gr = 0; gr < info.granules; ++gr) {
        for (std::size_t ch = 0; ch < info.channels; ++ch) {
            const Layer3Fault fault = GranuleChannelFault(frame, info, gr, ch);
            if (fault != Layer3Fault::None) {
                return fault;
            }
        }
    }
    return Layer3Fault::None;
}

} // namespace quaverly::exact
