#include "LayerIIAllocation.h"

#include "HeaderBits.h"

#include <algorithm>
#include <bit>
#include <span>

namespace quaverly::exact {
namespace {

using namespace header;

// The quantisation classes of ISO/IEC 11172-3 table B.4.
constexpr std::array kQuantisations{
    Quantisation{3, 5, true},       // 3 levels, three samples to a code
    Quantisation{5, 7, true},       // 5 levels, three samples to a code
    Quantisation{7, 3, false},      // 7 levels
    Quantisation{9, 10, true},      // 9 levels, three samples to a code
    Quantisation{15, 4, false},     // 15 levels
    Quantisation{31, 5, false},     // 31 levels
    Quantisation{63, 6, false},     // 63 levels
    Quantisation{127, 7, false},    // 127 levels
    Quantisation{255, 8, false},    // 255 levels
    Quantisation{511, 9, false},    // 511 levels
    Quantisation{1023, 10, false},  // 1023 levels
    Quantisation{2047, 11, false},  // 2047 levels
    Quantisation{4095, 12, false},  // 4095 levels
    Quantisation{8191, 13, false},  // 8191 levels
    Quantisation{16383, 14, false}, // 16383 levels
    Quantisation{32767, 15, false}, // 32767 levels
    Quantisation{65535, 16, false}, // 65535 levels
};

// Neighbouring subbands that code their allocation alike: the levels each index stands for, 0
// (nothing allocated) first; each row's comment names its subbands. The index takes as many bits
// as the entries need.
struct SubbandRun {
    std::size_t subbands = 0;
    std::array<std::uint32_t, kMostAllocationIndices> levels{};
};

// ISO/IEC 11172-3 table B.2a: 48 kHz at 56 kbit/s per channel and more and free format, 44.1
// and 32 kHz at 56 to 80.
constexpr SubbandRun kTableA[] = {
    {3, {0, 3, 7, 15, 31, 63, 127, 255, 511, 1023, 2047, 4095, 8191, 16383, 32767, 65535}}, // 0-2
    {8, {0, 3, 5, 7, 9, 15, 31, 63, 127, 255, 511, 1023, 2047, 4095, 8191, 65535}},         // 3-10
    {12, {0, 3, 5, 7, 9, 15, 31, 65535}},                                                   // 11-22
    {4, {0, 3, 5, 65535}},                                                                  // 23-26
};
// Table B.2b: 44.1 and 32 kHz at 96 kbit/s per channel and more, and free format.
constexpr SubbandRun kTableB[] = {
    {3, {0, 3, 7, 15, 31, 63, 127, 255, 511, 1023, 2047, 4095, 8191, 16383, 32767, 65535}}, // 0-2
    {8, {0, 3, 5, 7, 9, 15, 31, 63, 127, 255, 511, 1023, 2047, 4095, 8191, 65535}},         // 3-10
    {12, {0, 3, 5, 7, 9, 15, 31, 65535}},                                                   // 11-22
    {7, {0, 3, 5, 65535}},                                                                  // 23-29
};
// Table B.2c: 48 and 44.1 kHz at 32 and 48 kbit/s per channel.
constexpr SubbandRun kTableC[] = {
    {2, {0, 3, 5, 9, 15, 31, 63, 127, 255, 511, 1023, 2047, 4095, 8191, 16383, 32767}}, // 0-1
    {6, {0, 3, 5, 9, 15, 31, 63, 127}},                                                 // 2-7
};
// Table B.2d: 32 kHz at 32 and 48 kbit/s per channel.
constexpr SubbandRun kTableD[] = {
    {2, {0, 3, 5, 9, 15, 31, 63, 127, 255, 511, 1023, 2047, 4095, 8191, 16383, 32767}}, // 0-1
    {10, {0, 3, 5, 9, 15, 31, 63, 127}},                                                // 2-11
};
// ISO/IEC 13818-3 table B.1: every bit rate of the lower sampling rates.
constexpr SubbandRun kLowerRatesTable[] = {
    {4, {0, 3, 5, 7, 9, 15, 31, 63, 127, 255, 511, 1023, 2047, 4095, 8191, 16383}}, // 0-3
    {7, {0, 3, 5, 9, 15, 31, 63, 127}},                                             // 4-10
    {19, {0, 3, 5, 9}},                                                             // 11-29
};

constexpr Quantisation QuantisationOf(std::uint32_t levels) {
    for (const Quantisation& quantisation : kQuantisations) {
        if (quantisation.levels == levels) {
            return quantisation;
        }
    }
    return {};
}

constexpr AllocationTable Expand(std::span<const SubbandRun> runs) {
    AllocationTable table;
    for (const SubbandRun& run : runs) {
        for (std::size_t i = 0; i < run.subbands; ++i) {
            SubbandAllocation& band = table.bands[table.subbands++];
            const auto entries = std::count_if(run.levels.begin() + 1, run.levels.end(),
                                               [](std::uint32_t levels) { return levels != 0; });
            band.indexBits =
                static_cast<std::uint8_t>(std::bit_width(static_cast<unsigned>(entries)));
            std::transform(run.levels.begin(), run.levels.end(), band.byIndex.begin(),
                           QuantisationOf);
        }
    }
    return table;
}

constexpr AllocationTable kExpandedA = Expand(kTableA);
constexpr AllocationTable kExpandedB = Expand(kTableB);
constexpr AllocationTable kExpandedC = Expand(kTableC);
constexpr AllocationTable kExpandedD = Expand(kTableD);
constexpr AllocationTable kExpandedLowerRates = Expand(kLowerRatesTable);

} // namespace

const AllocationTable& LayerIIAllocationTable(const FrameHeader& frame) {
    if (frame.versionBits != kVersion1) {
        return kExpandedLowerRates;
    }
    const bool at48k = frame.sampleRate == 48000;
    if (frame.freeFormat()) {
        return at48k ? kExpandedA : kExpandedB;
    }
    const std::int64_t perChannel = frame.bitRate / 1000 / (frame.singleChannel() ? 1 : 2);
    if ((at48k && perChannel >= 56) || (perChannel >= 56 && perChannel <= 80)) {
        return kExpandedA;
    }
    if (!at48k && perChannel >= 96) {
        return kExpandedB;
    }
    return frame.sampleRate != 32000 ? kExpandedC : kExpandedD;
}

std::size_t StereoBound(const FrameHeader& frame, std::size_t subbands) {
    if (!frame.jointStereo()) {
        return subbands;
    }
    return std::min<std::size_t>((std::size_t{frame.modeExtensionBits} + 1) * 4, subbands);
}

} // namespace quaverly::exact
