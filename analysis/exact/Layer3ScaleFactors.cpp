#include "Layer3ScaleFactors.h"

#include "HeaderBits.h"

#include <array>

namespace quaverly::exact {
namespace {

// MPEG-1: scalefac_compress gives the bits of each scale factor of bands 0-10 and 11-20.
constexpr std::array<std::uint8_t, 16> kSlen1{0, 0, 0, 0, 3, 1, 1, 1, 2, 2, 2, 3, 3, 3, 4, 4};
constexpr std::array<std::uint8_t, 16> kSlen2{0, 1, 2, 3, 0, 1, 2, 3, 1, 2, 3, 1, 2, 3, 2, 3};

// The four scfsi groups of long bands: 0-5, 6-10, 11-15, 16-20.
constexpr std::array<std::uint8_t, 4> kGroupBands{6, 5, 5, 5};

std::size_t Mpeg1Bits(const Layer3SideInfo& info, std::size_t granule, std::size_t channel) {
    const GranuleChannel& coded = info.granule[granule][channel];
    const std::size_t slen1 = kSlen1[coded.scalefacCompress & 15];
    const std::size_t slen2 = kSlen2[coded.scalefacCompress & 15];
    if (coded.shortBlocks()) {
        // Mixed: 8 long bands and 3 short bands of 3 windows at slen1; otherwise 6 short bands.
        return (coded.mixedBlock ? 17 : 18) * slen1 + 18 * slen2;
    }
    std::size_t bits = 0;
    for (std::size_t group = 0; group < kGroupBands.size(); ++group) {
        // scfsi: group 0 in the top bit of the four
        const bool reused = granule == 1 && ((info.scfsi[channel] >> (3 - group)) & 1U) != 0;
        if (!reused) {
            bits += kGroupBands[group] * (group < 2 ? slen1 : slen2);
        }
    }
    return bits;
}

// The scale factors per partition of the bands, by which range of scalefac_compress codes the
// slen: rows long, short, mixed blocks.
using Partitions = std::array<std::array<std::uint8_t, 4>, 3>;
constexpr std::array<Partitions, 6> kPartitions{{
    {{{6, 5, 5, 5}, {9, 9, 9, 9}, {6, 9, 9, 9}}},       // below 400
    {{{6, 5, 7, 3}, {9, 9, 12, 6}, {6, 9, 12, 6}}},     // 400 to 499
    {{{11, 10, 0, 0}, {18, 18, 0, 0}, {15, 18, 0, 0}}}, // 500 and up
    {{{7, 7, 7, 0}, {12, 12, 12, 0}, {6, 15, 12, 0}}},  // intensity right channel, below 180
    {{{6, 6, 6, 3}, {12, 9, 9, 6}, {6, 12, 9, 6}}},     // intensity right channel, 180 to 243
    {{{8, 8, 5, 0}, {15, 12, 9, 0}, {6, 18, 9, 0}}},    // intensity right channel, 244 and up
}};

struct Slens {
    std::size_t partitions = 0;
    std::array<std::size_t, 4> bits{};
};

Slens Mpeg2Slens(std::size_t compress, bool intensityRight) {
    if (!intensityRight) {
        if (compress < 400) {
            return {0,
                    {(compress >> 4) / 5, (compress >> 4) % 5, (compress & 15) >> 2, compress & 3}};
        }
        if (compress < 500) {
            compress -= 400;
            return {1, {(compress >> 2) / 5, (compress >> 2) % 5, compress & 3, 0}};
        }
        compress -= 500;
        return {2, {compress / 3, compress % 3, 0, 0}};
    }
    compress >>= 1;
    if (compress < 180) {
        return {3, {compress / 36, (compress % 36) / 6, compress % 6, 0}};
    }
    if (compress < 244) {
        compress -= 180;
        return {4, {(compress & 63) >> 4, (compress & 15) >> 2, compress & 3, 0}};
    }
    compress -= 244;
    return {5, {compress / 3, compress % 3, 0, 0}};
}

std::size_t Mpeg2Bits(const FrameHeader& frame, const GranuleChannel& coded, std::size_t channel) {
    // mode_extension: intensity stereo in the low bit
    const bool intensityRight =
        channel == 1 && frame.jointStereo() && (frame.modeExtensionBits & 1U) != 0;
    const Slens slens = Mpeg2Slens(coded.scalefacCompress, intensityRight);
    const std::size_t blocks = !coded.shortBlocks() ? 0 : coded.mixedBlock ? 2 : 1;
    std::size_t bits = 0;
    for (std::size_t part = 0; part < 4; ++part) {
        bits += slens.bits[part] * kPartitions[slens.partitions][blocks][part];
    }
    return bits;
}

} // namespace

std::size_t ScaleFactorBits(const FrameHeader& frame, const Layer3SideInfo& info,
                            std::size_t granule, std::size_t channel) {
    if (frame.versionBits == header::kVersion1) {
        return Mpeg1Bits(info, granule, channel);
    }
    return Mpeg2Bits(frame, info.granule[granule][channel], channel);
}

} // namespace quaverly::exact
