/*
 * Turns a frame's version and sample rate into scale-factor band edges, and those edges into the
 * line ranges that the three big_values tables cover. BandsOf picks a row of one constant table,
 * so the order of the rows is tied to its index sum. RegionsOf clips each edge to the coded pairs
 * and gives ends that never fall from one region to the next, which lets callers take an end equal
 * to the one before as an empty region.
 */
#include "Layer3Bands.h"

#include "HeaderBits.h"

#include <algorithm>

namespace quaverly::exact {
namespace {

// ISO/IEC 11172-3 table B.8 and 13818-3 table B.2, with the rates of MPEG-2.5.
constexpr std::array<ScaleFactorBands, 9> kBands{{
    {{0,  4,  8,   12,  16,  20,  24,  30,  36,  44,  52, 62,
      74, 90, 110, 134, 162, 196, 238, 288, 342, 418, 576},
     {0, 4, 8, 12, 16, 22, 30, 40, 52, 66, 84, 106, 136, 192}}, // 44100 Hz
    {{0,  4,  8,   12,  16,  20,  24,  30,  36,  42,  50, 60,
      72, 88, 106, 128, 156, 190, 230, 276, 330, 384, 576},
     {0, 4, 8, 12, 16, 22, 28, 38, 50, 64, 80, 100, 126, 192}}, // 48000 Hz
    {{0,  4,   8,   12,  16,  20,  24,  30,  36,  44,  54, 66,
      82, 102, 126, 156, 194, 240, 296, 364, 448, 550, 576},
     {0, 4, 8, 12, 16, 22, 30, 42, 58, 78, 104, 138, 180, 192}}, // 32000 Hz
    {{0,   6,   12,  18,  24,  30,  36,  44,  54,  66,  80, 96,
      116, 140, 168, 200, 238, 284, 336, 396, 464, 522, 576},
     {0, 4, 8, 12, 18, 24, 32, 42, 56, 74, 100, 132, 174, 192}}, // 22050 Hz
    {{0,   6,   12,  18,  24,  30,  36,  44,  54,  66,  80, 96,
      114, 136, 162, 194, 232, 278, 332, 394, 464, 540, 576},
     {0, 4, 8, 12, 18, 26, 36, 48, 62, 80, 104, 136, 180, 192}}, // 24000 Hz
    {{0,   6,   12,  18,  24,  30,  36,  44,  54,  66,  80, 96,
      116, 140, 168, 200, 238, 284, 336, 396, 464, 522, 576},
     {0, 4, 8, 12, 18, 26, 36, 48, 62, 80, 104, 134, 174, 192}}, // 16000 Hz
    {{0,   6,   12,  18,  24,  30,  36,  44,  54,  66,  80, 96,
      116, 140, 168, 200, 238, 284, 336, 396, 464, 522, 576},
     {0, 4, 8, 12, 18, 26, 36, 48, 62, 80, 104, 134, 174, 192}}, // 11025 Hz
    {{0,   6,   12,  18,  24,  30,  36,  44,  54,  66,  80, 96,
      116, 140, 168, 200, 238, 284, 336, 396, 464, 522, 576},
     {0, 4, 8, 12, 18, 26, 36, 48, 62, 80, 104, 134, 174, 192}}, // 12000 Hz
    {{0,   12,  24,  36,  48,  60,  72,  88,  108, 132, 160, 192,
      232, 280, 336, 400, 476, 566, 568, 570, 572, 574, 576},
     {0, 8, 16, 24, 36, 52, 72, 96, 124, 160, 162, 164, 166, 192}}, // 8000 Hz
}};

} // namespace

// Each version has three rows, in the order of rateIndex: MPEG-2 at 24000 Hz is 1 * 3 + 1 = row 4.
// The rate index must be 0 to 2, as a 3 would land in the next version's rows or past the table.
const ScaleFactorBands& BandsOf(const FrameHeader& frame) {
    const std::size_t family = frame.versionBits == header::kVersion1   ? 0
                               : frame.versionBits == header::kVersion2 ? 1
                                                                        : 2;
    return kBands[family * 3 + frame.rateIndex];
}

// At 44100 Hz, region counts 7 and 3 give the edges longStart[8] = 36 and longStart[12] = 74. With
// 50 pairs the ends are {36, 74, 100}; with 20 pairs they are {36, 40, 40}, and the third region
// is empty.
BigValueRegions RegionsOf(const FrameHeader& frame, const GranuleChannel& coded) {
    const ScaleFactorBands& bands = BandsOf(frame);
    const std::size_t lines =
        std::min<std::size_t>(std::size_t{coded.bigValues} * 2, kGranuleLines);
    std::size_t region1 = 0;
    // Stays at the granule's end under window switching, so that the third region is empty.
    std::size_t region2 = kGranuleLines;
    if (coded.windowSwitching) {
        // The two edges can differ: at 8000 Hz, short blocks without mixing give 24 * 3 = 72, the
        // others 108.
        region1 = coded.shortBlocks() && !coded.mixedBlock ? std::size_t{bands.shortStart[3]} * 3
                                                           : bands.longStart[8];
    } else {
        const std::size_t first = std::size_t{coded.region0Count} + 1;
        region1 = bands.longStart[std::min(first, kLongBands)];
        region2 = bands.longStart[std::min(first + coded.region1Count + 1, kLongBands)];
    }
    return {{std::min(region1, lines), std::min(region2, lines), lines}};
}

} // namespace quaverly::exact
