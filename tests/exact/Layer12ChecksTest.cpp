#include "Layer12Checks.h"

#include "FrameCrc.h"
#include "FrameHeader.h"
#include "LayerIIAllocation.h"
#include "StreamFixtures.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <ostream>
#include <set>
#include <string>
#include <string_view>

namespace quaverly {
namespace {

using exact::Layer12Fault;
using testing::ByteString;
using testing::Hex;

exact::FrameHeader HeaderOf(exact::Bytes bytes) {
    const auto header = exact::ReadFrameHeader(bytes);
    EXPECT_TRUE(header.has_value());
    return header.value_or(exact::FrameHeader{});
}

// A frame of the header and zeros, with fields written most significant bit first after the
// header: what an encoder would code, one field at a time.
class FrameBits {
public:
    FrameBits(std::string_view header, std::size_t length) : bytes_(Hex(header)) {
        bytes_.resize(length);
    }

    FrameBits& put(std::uint32_t value, std::size_t bits) {
        for (std::size_t i = bits; i-- > 0; ++position_) {
            if (((value >> i) & 1U) != 0) {
                bytes_.at(position_ / 8) |= static_cast<std::uint8_t>(0x80U >> (position_ % 8));
            }
        }
        return *this;
    }
    FrameBits& zeros(std::size_t bits) {
        position_ += bits;
        return *this;
    }
    // The same field `count` times.
    FrameBits& repeat(int count, std::uint32_t value, std::size_t bits) {
        for (int i = 0; i < count; ++i) {
            put(value, bits);
        }
        return *this;
    }

    [[nodiscard]] const ByteString& bytes() const { return bytes_; }

private:
    ByteString bytes_;
    std::size_t position_ = 32;
};

// Layer I, 44.1 kHz, 32 kbit/s, single channel: 32 bytes, 128 bits of allocation.
constexpr std::string_view kLayerIMono = "FF FF 10 C0";
constexpr std::string_view kLayerIMonoProtected = "FF FE 10 C0";
// Layer I, 44.1 kHz, 64 kbit/s, joint stereo from subband 4: 68 bytes, 144 bits of allocation.
constexpr std::string_view kLayerIJointFrom4 = "FF FF 20 40";
// Layer II, 24 kHz, 64 kbit/s, single channel: 384 bytes; the table of the lower rates, whose
// allocation takes 75 bits a channel, the first subband's 4 of them.
constexpr std::string_view kLayerIIMono = "FF F5 84 C0";
constexpr std::size_t kLowerRatesAllocationBits = 75;
// The same at 8 kbit/s: 48 bytes, protected, in stereo and in joint stereo from subband 4.
constexpr std::string_view kLayerIISmallMonoProtected = "FF F4 14 C0";
constexpr std::string_view kLayerIISmallStereo = "FF F5 14 00";
constexpr std::string_view kLayerIISmallJointFrom4 = "FF F5 14 40";

// The lower rates' first subband: index 1 codes 3 levels, 2 five, 3 seven, 4 nine, 8 127.
constexpr std::uint32_t kThreeLevels = 1;
constexpr std::uint32_t kFiveLevels = 2;
constexpr std::uint32_t kSevenLevels = 3;
constexpr std::uint32_t kNineLevels = 4;
constexpr std::uint32_t k127Levels = 8;
constexpr std::uint32_t kOneScaleFactor = 2;

// One grouped quantiser in the first subband of a single channel, every granule's code the
// same but the last.
ByteString LayerIIGrouped(std::uint32_t index, std::size_t codeBits, std::uint32_t code,
                          std::uint32_t lastCode) {
    return FrameBits(kLayerIIMono, 384)
        .put(index, 4)
        .zeros(kLowerRatesAllocationBits - 4)
        .put(kOneScaleFactor, 2)
        .put(20, 6)
        .repeat(11, code, codeBits)
        .put(lastCode, codeBits)
        .bytes();
}

// The first subband at 127 levels, each sample code 126 (1111110): scale factors read one too
// many would take six of its ones, the reserved 63.
ByteString LayerIIScaleFactors(std::uint32_t selection, std::uint32_t lastScaleFactor) {
    FrameBits frame(kLayerIIMono, 384);
    frame.put(k127Levels, 4).zeros(kLowerRatesAllocationBits - 4).put(selection, 2);
    frame.repeat(selection == 0 ? 2 : selection == 2 ? 0 : 1, 0, 6).put(lastScaleFactor, 6);
    return frame.repeat(36, 126, 7).bytes();
}

// Two channels fill the 48-byte frame to its last bit: 3 and 9 levels, two scale factors and one,
// 32 + 150 + 4 + 18 + 12 * (5 + 10) = 384 bits.
ByteString LayerIIFullFrame(std::uint32_t secondSelection, std::uint32_t secondIndex,
                            std::uint32_t lastCode) {
    return FrameBits(kLayerIISmallStereo, 48)
        .put(kThreeLevels, 4)
        .put(secondIndex, 4)
        .zeros(2 * kLowerRatesAllocationBits - 8)
        .put(1, 2)
        .put(secondSelection, 2)
        .repeat(3, 7, 6)
        .repeat(11, 26 << 10 | 421, 15)
        .put(26, 5)
        .put(lastCode, 10)
        .bytes();
}

struct FrameCase {
    const char* name;
    ByteString (*build)();
    Layer12Fault fault;
};

const FrameCase kFrameCases[] = {
    {"LayerIZeroFilled", [] { return FrameBits(kLayerIMono, 32).bytes(); }, Layer12Fault::None},
    // 32 + 128 + 2 * 6 + 12 * (5 + 2) = 256 bits, the whole frame.
    {"LayerIFillsItsFrameToTheLastBit",
     [] {
         return FrameBits(kLayerIMono, 32)
             .put(4, 4)
             .put(1, 4)
             .zeros(30 * 4)
             .put(62, 6)
             .put(0, 6)
             .repeat(12, 0x7A, 7)
             .bytes();
     },
     Layer12Fault::None},
    {"LayerIOneAllocationStepBeyondTheFrame",
     [] { return FrameBits(kLayerIMono, 32).put(4, 4).put(2, 4).bytes(); },
     Layer12Fault::BeyondFrame},
    {"LayerIForbiddenAllocation",
     [] { return FrameBits(kLayerIMono, 32).zeros(5 * 4).put(15, 4).bytes(); },
     Layer12Fault::ForbiddenAllocation},
    {"LayerIReservedScaleFactor",
     [] { return FrameBits(kLayerIMono, 32).put(1, 4).zeros(31 * 4).put(63, 6).bytes(); },
     Layer12Fault::ReservedScaleFactor},
    // The CRC word's ones, read as an allocation, would be the forbidden 15.
    {"LayerIProtectedReadsAfterTheCrcWord",
     [] { return FrameBits(kLayerIMonoProtected, 32).put(0xFFFF, 16).put(1, 4).bytes(); },
     Layer12Fault::None},
    // Subband 4 codes one allocation and one set of 15-bit samples for both channels, and a
    // scale factor for each: 32 + 144 + 12 + 180 = 368 of 544 bits; the samples twice would
    // take 548.
    {"LayerIJointStereoCodesSharedSamplesOnce",
     [] {
         return FrameBits(kLayerIJointFrom4, 68)
             .zeros(8 * 4)
             .put(14, 4)
             .zeros(27 * 4)
             .put(1, 6)
             .put(2, 6)
             .repeat(12, 0x1234, 15)
             .bytes();
     },
     Layer12Fault::None},
    {"LayerIJointStereoSharedForbiddenAllocation",
     [] { return FrameBits(kLayerIJointFrom4, 68).zeros(8 * 4).put(15, 4).bytes(); },
     Layer12Fault::ForbiddenAllocation},

    {"LayerIIZeroFilled", [] { return FrameBits(kLayerIIMono, 384).bytes(); }, Layer12Fault::None},
    {"LayerIIThreeLevelsHighestCode", [] { return LayerIIGrouped(kThreeLevels, 5, 26, 26); },
     Layer12Fault::None},
    {"LayerIIThreeLevelsCode27InTheLastGranule",
     [] { return LayerIIGrouped(kThreeLevels, 5, 26, 27); }, Layer12Fault::SampleCodeOutOfRange},
    {"LayerIIFiveLevelsHighestCode", [] { return LayerIIGrouped(kFiveLevels, 7, 124, 124); },
     Layer12Fault::None},
    {"LayerIIFiveLevelsCode125", [] { return LayerIIGrouped(kFiveLevels, 7, 125, 0); },
     Layer12Fault::SampleCodeOutOfRange},
    {"LayerIINineLevelsHighestCode", [] { return LayerIIGrouped(kNineLevels, 10, 728, 728); },
     Layer12Fault::None},
    {"LayerIINineLevelsCode729", [] { return LayerIIGrouped(kNineLevels, 10, 0, 729); },
     Layer12Fault::SampleCodeOutOfRange},
    // Subband 0 codes seven levels ungrouped, 9 bits a granule, all ones; subband 1's grouped
    // code follows them in each granule.
    {"LayerIIGroupedCodeAfterUngroupedSamples",
     [] {
         return FrameBits(kLayerIIMono, 384)
             .put(kSevenLevels, 4)
             .put(kThreeLevels, 4)
             .zeros(kLowerRatesAllocationBits - 8)
             .repeat(2, kOneScaleFactor, 2)
             .repeat(2, 0, 6)
             .repeat(12, 0x1FF << 5 | 26, 14)
             .bytes();
     },
     Layer12Fault::None},
    {"LayerIIGroupedCodeAfterUngroupedSamplesOutOfRange",
     [] {
         return FrameBits(kLayerIIMono, 384)
             .put(kSevenLevels, 4)
             .put(kThreeLevels, 4)
             .zeros(kLowerRatesAllocationBits - 8)
             .repeat(2, kOneScaleFactor, 2)
             .repeat(2, 0, 6)
             .repeat(5, 0, 14)
             .put(27, 14)
             .bytes();
     },
     Layer12Fault::SampleCodeOutOfRange},
    {"LayerIIThreeScaleFactorsSelected", [] { return LayerIIScaleFactors(0, 0); },
     Layer12Fault::None},
    {"LayerIIThreeScaleFactorsTheLastReserved", [] { return LayerIIScaleFactors(0, 63); },
     Layer12Fault::ReservedScaleFactor},
    {"LayerIITwoScaleFactorsSelected", [] { return LayerIIScaleFactors(1, 0); },
     Layer12Fault::None},
    {"LayerIITwoScaleFactorsTheLastReserved", [] { return LayerIIScaleFactors(1, 63); },
     Layer12Fault::ReservedScaleFactor},
    {"LayerIIOneScaleFactorSelected", [] { return LayerIIScaleFactors(2, 0); }, Layer12Fault::None},
    {"LayerIIOneScaleFactorReserved", [] { return LayerIIScaleFactors(2, 63); },
     Layer12Fault::ReservedScaleFactor},
    {"LayerIITwoScaleFactorsBySelection3", [] { return LayerIIScaleFactors(3, 0); },
     Layer12Fault::None},
    {"LayerIITwoScaleFactorsBySelection3TheLastReserved", [] { return LayerIIScaleFactors(3, 63); },
     Layer12Fault::ReservedScaleFactor},
    {"LayerIIFillsItsFrameToTheLastBit", [] { return LayerIIFullFrame(2, kNineLevels, 728); },
     Layer12Fault::None},
    {"LayerIILastCodeOfAFullFrameOutOfRange", [] { return LayerIIFullFrame(2, kNineLevels, 729); },
     Layer12Fault::SampleCodeOutOfRange},
    {"LayerIIOneScaleFactorBeyondAFullFrame", [] { return LayerIIFullFrame(0, kNineLevels, 728); },
     Layer12Fault::BeyondFrame},
    {"LayerIIOneAllocationStepBeyondAFullFrame",
     [] { return LayerIIFullFrame(2, kNineLevels + 1, 728); }, Layer12Fault::BeyondFrame},
    // 16383 levels, 14 bits a sample, 504 bits of samples in a frame of 384.
    {"LayerIIAllocationBeyondTheFrame",
     [] { return FrameBits(kLayerIISmallStereo, 48).put(15, 4).bytes(); },
     Layer12Fault::BeyondFrame},
    // The CRC word's ones, read as allocations, would be 16383 levels: far beyond the frame.
    {"LayerIIProtectedReadsAfterTheCrcWord",
     [] { return FrameBits(kLayerIISmallMonoProtected, 48).put(0xFFFF, 16).bytes(); },
     Layer12Fault::None},
    // Subband 4 at 63 levels for both channels: 32 + 91 + 4 + 12 + 12 * 18 = 355 of 384 bits;
    // the samples twice would take 571.
    {"LayerIIJointStereoCodesSharedSamplesOnce",
     [] {
         return FrameBits(kLayerIISmallJointFrom4, 48)
             .zeros(8 * 4)
             .put(6, 3)
             .zeros(6 * 3 + 19 * 2)
             .repeat(2, kOneScaleFactor, 2)
             .repeat(2, 9, 6)
             .repeat(36, 61, 6)
             .bytes();
     },
     Layer12Fault::None},
    {"LayerIIHeaderOnly", [] { return Hex(kLayerIIMono); }, Layer12Fault::BeyondFrame},
};

std::ostream& operator<<(std::ostream& out, const FrameCase& row) {
    return out << row.name;
}

class Layer12Frame : public ::testing::TestWithParam<FrameCase> {};

TEST_P(Layer12Frame, ReportsTheFirstFault) {
    const ByteString frame = GetParam().build();
    EXPECT_EQ(exact::CheckLayer12Frame(frame, HeaderOf(frame)), GetParam().fault)
        << exact::Layer12FaultText(exact::CheckLayer12Frame(frame, HeaderOf(frame)));
}

INSTANTIATE_TEST_SUITE_P(Built, Layer12Frame, ::testing::ValuesIn(kFrameCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Layer12FaultText, GivesEachFaultItsOwnPhrase) {
    std::set<std::string_view> phrases;
    for (const Layer12Fault fault :
         {Layer12Fault::None, Layer12Fault::ForbiddenAllocation,
          Layer12Fault::AllocationOutsideTable, Layer12Fault::ReservedScaleFactor,
          Layer12Fault::SampleCodeOutOfRange, Layer12Fault::BeyondFrame}) {
        EXPECT_FALSE(exact::Layer12FaultText(fault).empty());
        phrases.insert(exact::Layer12FaultText(fault));
    }
    EXPECT_EQ(phrases.size(), 6U);
}

// Which table a header picks, and the bits of each subband's allocation index in it.
struct TableCase {
    const char* name;
    std::string_view header;
    std::string_view indexBits; // one digit a subband
};

const TableCase kTableCases[] = {
    {"B2aAt48kHz96PerChannel", "FF FD A4 00", "444444444443333333333332222"},
    {"B2aAt44kHz64PerChannel", "FF FD 80 00", "444444444443333333333332222"},
    {"B2aAt48kHzFreeFormat", "FF FD 04 00", "444444444443333333333332222"},
    {"B2aForASingleChannelAtItsWholeRate", "FF FD 44 C0", "444444444443333333333332222"},
    {"B2bAt44kHz128PerChannel", "FF FD C0 00", "444444444443333333333332222222"},
    {"B2bAt32kHz96PerChannel", "FF FD A8 00", "444444444443333333333332222222"},
    {"B2bAt44kHzFreeFormat", "FF FD 00 00", "444444444443333333333332222222"},
    {"B2cAt44kHz32PerChannel", "FF FD 40 00", "44333333"},
    {"B2cAt48kHz48PerChannel", "FF FD 24 C0", "44333333"},
    {"B2dAt32kHz32PerChannel", "FF FD 48 00", "443333333333"},
    {"B2dAt32kHz48PerChannel", "FF FD 28 C0", "443333333333"},
    {"LowerRatesAt22kHz", "FF F5 80 00", "444433333332222222222222222222"},
    {"LowerRatesAt16kHzFreeFormat", "FF F5 08 C0", "444433333332222222222222222222"},
};

std::ostream& operator<<(std::ostream& out, const TableCase& row) {
    return out << row.name;
}

class AllocationTable : public ::testing::TestWithParam<TableCase> {};

TEST_P(AllocationTable, CodesItsSubbandsIndicesOfTheirWidth) {
    const ByteString header = Hex(GetParam().header);
    const exact::AllocationTable& table = exact::LayerIIAllocationTable(HeaderOf(header));
    const std::string_view expected = GetParam().indexBits;
    ASSERT_EQ(table.subbands, expected.size());
    for (std::size_t subband = 0; subband < table.subbands; ++subband) {
        EXPECT_EQ(table.bands[subband].indexBits, expected[subband] - '0') << subband;
    }
}

// Every index the field can hold stands for a quantiser, finer with each step: no allocation
// lies outside its table. Grouped codes are as wide as three samples need, ungrouped ones code
// 2^bits - 1 levels (the all-ones code left out).
TEST_P(AllocationTable, QuantisesFinerWithEachIndexInCodesOfTheRightWidth) {
    const ByteString header = Hex(GetParam().header);
    const exact::AllocationTable& table = exact::LayerIIAllocationTable(HeaderOf(header));
    for (std::size_t subband = 0; subband < table.subbands; ++subband) {
        const exact::SubbandAllocation& band = table.bands[subband];
        EXPECT_FALSE(band.byIndex[0].allocated());
        std::uint32_t coarser = 0;
        for (std::size_t index = 1; index < (std::size_t{1} << band.indexBits); ++index) {
            const exact::Quantisation& step = band.byIndex[index];
            SCOPED_TRACE(::testing::PrintToString(subband) + "/" + ::testing::PrintToString(index));
            EXPECT_GT(step.levels, coarser);
            coarser = step.levels;
            const bool grouped = step.levels == 3 || step.levels == 5 || step.levels == 9;
            EXPECT_EQ(step.grouped, grouped);
            const std::uint64_t codes =
                grouped ? std::uint64_t{step.levels} * step.levels * step.levels : step.levels + 1;
            EXPECT_LE(codes, std::uint64_t{1} << step.codeBits);
            EXPECT_GT(codes, std::uint64_t{1} << (step.codeBits - 1));
            if (!grouped) {
                EXPECT_EQ(codes, std::uint64_t{1} << step.codeBits);
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(LayerII, AllocationTable, ::testing::ValuesIn(kTableCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Clean encodes that make_layer2_corpus.sh writes into the folder QUAVERLY_LAYER2_CORPUS
// names, and the number of subbands of the table their frames pick.
struct CorpusCase {
    const char* name;
    std::size_t subbands;
};

const CorpusCase kCorpusCases[] = {
    {"twolame_48_192_s", 27},       {"twolame_48_192_s_crc", 27},   {"twolame_48_384_j", 27},
    {"twolame_48_64_s", 8},         {"twolame_48m_64_m", 27},       {"twolame_48m_48_m_crc", 8},
    {"twolame_44_64_s", 8},         {"twolame_44_64_s_crc", 8},     {"twolame_44_256_s", 30},
    {"twolame_44_256_d_crc", 30},   {"twolame_44_128_j", 27},       {"twolame_44_160_j_crc", 27},
    {"twolame_44m_96_m", 30},       {"twolame_32_64_s", 12},        {"twolame_32_64_j_crc", 12},
    {"twolame_32_112_j", 27},       {"twolame_32_192_d", 30},       {"twolame_32m_48_m", 12},
    {"twolame_32m_128_m_crc", 30},  {"twolame_24_96_j", 30},        {"twolame_22_64_s", 30},
    {"twolame_22_64_s_crc", 30},    {"twolame_22_160_j", 30},       {"twolame_22m_32_m_crc", 30},
    {"twolame_16_32_s", 30},        {"twolame_16m_8_m", 30},        {"twolame_16m_24_m_crc", 30},
    {"ffmpeg_mp2_44_192", 30},      {"ffmpeg_mp2_44m_64", 27},      {"ffmpeg_mp2_48_384", 27},
    {"ffmpeg_mp2_32_64", 12},       {"ffmpeg_mp2_22_64", 30},       {"ffmpeg_mp2_16m_32", 30},
    {"ffmpeg_mp2fixed_44_192", 30}, {"ffmpeg_mp2fixed_48m_96", 27}, {"ffmpeg_mp2fixed_32_48", 12},
    {"ffmpeg_mp2fixed_24_128", 30},
};

ByteString ReadCorpusFile(const std::string& name) {
    const char* folder = std::getenv("QUAVERLY_LAYER2_CORPUS");
    if (folder == nullptr) {
        ADD_FAILURE() << "QUAVERLY_LAYER2_CORPUS names no folder";
        return {};
    }
    std::ifstream in(std::filesystem::path(folder) / (name + ".mp2"), std::ios::binary);
    EXPECT_TRUE(in) << name;
    return ByteString(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::ostream& operator<<(std::ostream& out, const CorpusCase& row) {
    return out << row.name;
}

class Layer2Corpus : public ::testing::TestWithParam<CorpusCase> {};

TEST_P(Layer2Corpus, EveryFrameIsClean) {
    const std::string name = GetParam().name;
    const ByteString file = ReadCorpusFile(name);
    const exact::Bytes bytes(file);
    const bool protectedFrames = name.ends_with("_crc");
    std::size_t offset = 0;
    int frames = 0;
    while (offset < bytes.size()) {
        const auto header = exact::ReadFrameHeader(bytes.subspan(offset));
        ASSERT_TRUE(header.has_value()) << "no frame at " << offset;
        const auto length = static_cast<std::size_t>(exact::FrameLength(*header, 0));
        ASSERT_LE(offset + length, bytes.size()) << "frame " << frames << " cut short";
        const exact::Bytes frame = bytes.subspan(offset, length);
        const Layer12Fault fault = exact::CheckLayer12Frame(frame, *header);
        ASSERT_EQ(fault, Layer12Fault::None)
            << "frame " << frames << ": " << exact::Layer12FaultText(fault);
        ASSERT_EQ(header->crc, protectedFrames);
        if (header->crc) {
            ASSERT_EQ(exact::CrcMatches(frame, *header), std::optional<bool>(true));
        }
        EXPECT_EQ(exact::LayerIIAllocationTable(*header).subbands, GetParam().subbands);
        offset += length;
        ++frames;
    }
    EXPECT_GT(frames, 20);
}

INSTANTIATE_TEST_SUITE_P(Encoded, Layer2Corpus, ::testing::ValuesIn(kCorpusCases),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace quaverly
