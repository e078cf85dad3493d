#include "Layer3Checks.h"
#include "Layer3Corpus.h"
#include "Layer3SideInfo.h"

#include <functional>
#include <gtest/gtest.h>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace quaverly::testing {
namespace {

using exact::GranuleChannel;
using exact::Layer3Checks;
using exact::Layer3Fault;
using exact::Layer3FaultText;
using exact::Layer3SideInfo;

using Data = std::vector<std::uint8_t>;

// Where a frame's main data lies among its stream's main-data bytes, worked out here from the
// side information alone, so that a case can move it by the bytes it needs.
struct Placement {
    std::int64_t start = 0;
    std::int64_t end = 0;
    std::int64_t available = 0; // the end of this frame's own main-data bytes
    std::int64_t previousEnd = 0;
};

std::vector<Placement> PlacementsOf(const Data& data, const std::vector<AudioFrame>& frames) {
    std::vector<Placement> placements;
    std::int64_t stream = 0;
    std::int64_t previousEnd = 0;
    for (const AudioFrame& frame : frames) {
        const auto info = exact::ReadLayer3SideInfo(BytesOf(data, frame), frame.header);
        const auto own = static_cast<std::int64_t>(
            frame.length - exact::SideInfoOffset(frame.header) - exact::SideInfoSize(frame.header));
        Placement placement;
        placement.start = stream - info->mainDataBegin;
        placement.end = placement.start + static_cast<std::int64_t>((info->part23Bits() + 7) / 8);
        placement.available = stream + own;
        placement.previousEnd = previousEnd;
        placements.push_back(placement);
        stream += own;
        previousEnd = placement.end;
    }
    return placements;
}

// The bit of a field of one granule and channel, counted from its global_gain.
std::size_t FieldBit(const AudioFrame& frame, std::size_t gr, std::size_t ch, int fromGain) {
    const exact::GlobalGainFields fields = exact::GlobalGainBitOffsets(frame.header);
    const std::size_t channels = frame.header.singleChannel() ? 1 : 2;
    return frame.offset * 8 +
           static_cast<std::size_t>(static_cast<std::int64_t>(fields.bits[gr * channels + ch]) +
                                    fromGain);
}

constexpr int kPart23Length = -21;
constexpr int kBigValues = -9;
constexpr int kScalefacCompress = 8;
// After window_switching_flag, which follows scalefac_compress (4 bits in MPEG-1).
constexpr int kAfterSwitch = kScalefacCompress + 4 + 1;
constexpr int kBlockType = kAfterSwitch;
constexpr int kTableSelect0 = kAfterSwitch;
constexpr int kRegion0Count = kAfterSwitch + 15;

void SetMainDataBegin(Data& data, const AudioFrame& frame, std::size_t value) {
    const bool mpeg1 = exact::GranulesPerFrame(frame.header) == 2;
    SetBits(data, (frame.offset + exact::SideInfoOffset(frame.header)) * 8, mpeg1 ? 9 : 8,
            static_cast<std::uint32_t>(value));
}

Layer3SideInfo InfoOf(const Data& data, const AudioFrame& frame) {
    return *exact::ReadLayer3SideInfo(BytesOf(data, frame), frame.header);
}

// The first frame from the tenth on whose granule 0, channel 0 meets the condition.
std::size_t FirstFrameWhere(const Data& data, const std::vector<AudioFrame>& frames,
                            const std::function<bool(const GranuleChannel&)>& condition) {
    for (std::size_t index = 10; index < frames.size(); ++index) {
        if (condition(InfoOf(data, frames[index]).granule[0][0])) {
            return index;
        }
    }
    throw std::logic_error("no frame of the clean encode fits the case");
}

bool LongWithPairs(const GranuleChannel& coded) {
    return !coded.windowSwitching && coded.bigValues > 20 && coded.region0Count < 10;
}

// Damages a clean encode and says the frame the damage begins at.
using Damage = std::function<std::size_t(Data&, const std::vector<AudioFrame>&)>;

struct DamageCase {
    const char* name;
    const char* source;
    Damage damage;
    Layer3Fault plain;           // the first fault of the plain checks, None for none in the file
    Layer3Fault thorough;        // and with the Huffman pass
    std::size_t framesLater = 0; // how far after the damage the first fault may come
};

void PrintTo(const DamageCase& row, std::ostream* out) {
    *out << row.name;
}

struct FirstFault {
    Layer3Fault fault = Layer3Fault::None;
    std::size_t frame = 0;
};

FirstFault FirstFaultOf(const Data& data, bool huffman) {
    const std::vector<AudioFrame> frames = AudioFramesOf(data);
    Layer3Checks checks(huffman);
    for (std::size_t index = 0; index < frames.size(); ++index) {
        const Layer3Fault fault = checks.check(BytesOf(data, frames[index]), frames[index].header);
        if (fault != Layer3Fault::None) {
            return {fault, index};
        }
    }
    return {};
}

class DamagedEncode : public ::testing::TestWithParam<DamageCase> {};

TEST_P(DamagedEncode, FaultsWhereTheDamageIs) {
    const DamageCase& row = GetParam();
    Data data = ReadCorpusFile(row.source);
    const std::size_t damaged = row.damage(data, AudioFramesOf(data));
    for (const auto& [huffman, expected] : {std::pair{false, row.plain}, {true, row.thorough}}) {
        const FirstFault found = FirstFaultOf(data, huffman);
        EXPECT_EQ(found.fault, expected)
            << (huffman ? "thorough: " : "plain: ") << Layer3FaultText(found.fault) << " at frame "
            << found.frame;
        if (expected != Layer3Fault::None) {
            EXPECT_GE(found.frame, damaged);
            EXPECT_LE(found.frame, damaged + row.framesLater);
        }
    }
}

// Sets one field of granule 0, channel 0 in the first frame that meets the condition.
Damage SetField(std::function<bool(const GranuleChannel&)> condition, int fromGain, unsigned bits,
                std::uint32_t value) {
    return [=](Data& data, const std::vector<AudioFrame>& frames) {
        const std::size_t index = FirstFrameWhere(data, frames, condition);
        SetBits(data, FieldBit(frames[index], 0, 0, fromGain), bits, value);
        return index;
    };
}

bool Any(const GranuleChannel&) {
    return true;
}

// Main data that asks for more scale-factor bits than part2_3_length holds: MPEG-1 slen 4/3
// (74 bits) in 20.
std::size_t ScaleFactorsTooLong(Data& data, const std::vector<AudioFrame>& frames) {
    const std::size_t index = FirstFrameWhere(data, frames, Any);
    SetBits(data, FieldBit(frames[index], 0, 0, kScalefacCompress), 4, 15);
    SetBits(data, FieldBit(frames[index], 0, 0, kPart23Length), 12, 20);
    return index;
}

// MPEG-2, right channel: scalefac_compress 359 costs 54 bits plain, 98 as intensity stereo,
// and part2_3_length is 60. Only the mode extension's intensity bit makes that a fault.
Damage IntensityScaleFactors(bool intensity) {
    return [=](Data& data, const std::vector<AudioFrame>& frames) {
        const std::size_t index = 10;
        const AudioFrame& frame = frames[index];
        // channel mode 2 bits | mode extension 2 bits (intensity the low one) | ...
        auto& modeByte = data[frame.offset + 3];
        modeByte = static_cast<std::uint8_t>((modeByte & 0x0F) | 0x40 | (intensity ? 0x10 : 0x20));
        SetBits(data, FieldBit(frame, 0, 1, kScalefacCompress), 9, 359);
        SetBits(data, FieldBit(frame, 0, 1, kPart23Length), 12, 60);
        return index;
    };
}

// The first audio frames dropped, as a cut file would lose them; the tag frame stays.
std::size_t CutStart(Data& data, const std::vector<AudioFrame>& frames) {
    data.erase(data.begin() + static_cast<std::ptrdiff_t>(frames[0].offset),
               data.begin() + static_cast<std::ptrdiff_t>(frames[3].offset));
    return 0;
}

// main_data_begin moved one byte past the slack, backwards into the previous frame's main data
// or forwards past the end of the bytes the frame has.
Damage MoveMainDataBegin(bool back) {
    return [=](Data& data, const std::vector<AudioFrame>& frames) {
        const std::vector<Placement> placements = PlacementsOf(data, frames);
        for (std::size_t index = 10; index < frames.size(); ++index) {
            const Placement& at = placements[index];
            const std::int64_t current = InfoOf(data, frames[index]).mainDataBegin;
            const std::int64_t moved = back ? current + (at.start - at.previousEnd) + 1
                                            : current - (at.available - at.end) - 1;
            const std::int64_t farthest =
                exact::GranulesPerFrame(frames[index].header) == 2 ? 511 : 255;
            if (moved >= 0 && moved <= farthest) {
                SetMainDataBegin(data, frames[index], static_cast<std::size_t>(moved));
                return index;
            }
        }
        throw std::logic_error("no frame of the clean encode fits the case");
    };
}

// Two runs of five frames change places: a swap point is not always seen, as the main data a
// frame brings may happen to fit where it lands, but one of the swapped frames is.
std::size_t SwapBlocks(Data& data, const std::vector<AudioFrame>& frames) {
    const auto at = [&](std::size_t index) {
        return data.begin() + static_cast<std::ptrdiff_t>(frames[index].offset);
    };
    Data swapped(data.begin(), at(20));
    swapped.insert(swapped.end(), at(40), at(45));
    swapped.insert(swapped.end(), at(25), at(40));
    swapped.insert(swapped.end(), at(20), at(25));
    swapped.insert(swapped.end(), at(45), data.end());
    data = swapped;
    return 20;
}

// The main-data bytes of three frames rewritten, their side information kept. Only the Huffman
// pass can see it, and not always: most tables are complete codes, so that rewritten bits
// still decode, and only the lengths tell (here, bits left past the 576th line).
Damage RewriteMainData(std::uint8_t mask, bool flip) {
    return [=](Data& data, const std::vector<AudioFrame>& frames) {
        for (std::size_t index = 20; index < 23; ++index) {
            const AudioFrame& frame = frames[index];
            const std::size_t own =
                exact::SideInfoOffset(frame.header) + exact::SideInfoSize(frame.header);
            for (std::size_t i = frame.offset + own; i < frame.offset + frame.length; ++i) {
                data[i] = flip ? static_cast<std::uint8_t>(data[i] ^ mask) : mask;
            }
        }
        return 20;
    };
}

bool Switching(const GranuleChannel& coded) {
    return coded.windowSwitching;
}

constexpr Layer3Fault kNone = Layer3Fault::None;

INSTANTIATE_TEST_SUITE_P(
    Layer3, DamagedEncode,
    ::testing::Values(
        DamageCase{"BigValues289", "cbr128.mp3", SetField(Any, kBigValues, 9, 289),
                   Layer3Fault::BigValues, Layer3Fault::BigValues},
        DamageCase{"BigValues511", "vbr-v2.mp3", SetField(Any, kBigValues, 9, 511),
                   Layer3Fault::BigValues, Layer3Fault::BigValues},
        DamageCase{"BlockTypeZero", "clicks-v2.mp3", SetField(Switching, kBlockType, 2, 0),
                   Layer3Fault::BlockTypeZero, Layer3Fault::BlockTypeZero},
        DamageCase{"RegionCounts", "cbr128.mp3", SetField(LongWithPairs, kRegion0Count, 7, 0x7F),
                   Layer3Fault::RegionCount, Layer3Fault::RegionCount},
        DamageCase{"Table4", "cbr128.mp3", SetField(LongWithPairs, kTableSelect0, 5, 4),
                   Layer3Fault::UnusedTable, Layer3Fault::UnusedTable},
        DamageCase{"Table14", "abr160.mp3", SetField(LongWithPairs, kTableSelect0, 5, 14),
                   Layer3Fault::UnusedTable, Layer3Fault::UnusedTable},
        DamageCase{"ScaleFactorsTooLong", "cbr128.mp3", ScaleFactorsTooLong,
                   Layer3Fault::ScaleFactorBits, Layer3Fault::ScaleFactorBits},
        DamageCase{"ScaleFactorsOfIntensityStereo", "mpeg2-22050.mp3", IntensityScaleFactors(true),
                   Layer3Fault::ScaleFactorBits, Layer3Fault::ScaleFactorBits},
        DamageCase{"ScaleFactorsWithoutIntensityStereo", "mpeg2-22050.mp3",
                   IntensityScaleFactors(false), kNone, Layer3Fault::Huffman, 0},
        DamageCase{"CutStart", "cbr128.mp3", CutStart, Layer3Fault::CutAtStart,
                   Layer3Fault::CutAtStart},
        DamageCase{"MainDataBeginTooFarBack", "vbr-v2.mp3", MoveMainDataBegin(true),
                   Layer3Fault::ReservoirOverlap, Layer3Fault::ReservoirOverlap},
        DamageCase{"MainDataBeginTooLate", "cbr128.mp3", MoveMainDataBegin(false),
                   Layer3Fault::MainDataOverflow, Layer3Fault::MainDataOverflow},
        DamageCase{"SwappedBlocks", "vbr-v2.mp3", SwapBlocks, Layer3Fault::ReservoirOverlap,
                   Layer3Fault::ReservoirOverlap, 25},
        DamageCase{"ZeroedMainData", "cbr128.mp3", RewriteMainData(0x00, false), kNone,
                   Layer3Fault::Huffman, 4},
        DamageCase{"FlippedMainData", "cbr128.mp3", RewriteMainData(0xFF, true), kNone,
                   Layer3Fault::Huffman, 4}),
    [](const ::testing::TestParamInfo<DamageCase>& info) { return std::string(info.param.name); });

} // namespace
} // namespace quaverly::testing
