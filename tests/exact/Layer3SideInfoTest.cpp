/*
 * Tests reading Layer III side information and the checks built on it. The first group makes
 * frames from a header and zeros, sets chosen bits, and compares what the reader and Layer3Checks
 * report across MPEG versions, channel counts and CRC use. The other two groups skip the bit
 * reader: they fill a Layer3SideInfo by hand and pass it to ScaleFactorBits or SideInfoFault, so a
 * failure there points at the calculation and not at the parsing. Layer3Checks carries state from
 * frame to frame, so the order of its calls matters.
 */
#include "Layer3SideInfo.h"

#include "Layer3Checks.h"
#include "Layer3Legal.h"
#include "Layer3ScaleFactors.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace quaverly::exact {
namespace {

struct Layout {
    const char* name;
    std::vector<std::uint8_t> header;
    // Bytes in the whole frame, header included. It must not be less than the header's size, since
    // FrameOf copies the header into a buffer of this length.
    std::size_t length;
};

void PrintTo(const Layout& layout, std::ostream* out) {
    *out << layout.name;
}

std::vector<std::uint8_t> FrameOf(const Layout& layout) {
    // The zero fill leaves each field after the header at 0 until a test sets it, so a write that
    // lands in the wrong field shows up as a non-zero neighbour.
    std::vector<std::uint8_t> frame(layout.length, 0);
    std::copy(layout.header.begin(), layout.header.end(), frame.begin());
    return frame;
}

// Writes the low `count` bits of `value`, highest bit first, starting at bit `bit` of the data,
// where bit 0 is the top bit of byte 0. Fields need not start on a byte: 8 bits of 0x81 at bit 12
// put 8 in the low half of byte 1 and 1 in the high half of byte 2. The caller keeps bit + count
// within the data, as nothing is checked here.
void SetBits(std::vector<std::uint8_t>& data, std::size_t bit, unsigned count,
             std::uint32_t value) {
    for (unsigned i = 0; i < count; ++i, ++bit) {
        const auto mask = static_cast<std::uint8_t>(0x80U >> (bit % 8));
        // Zero bits are cleared as well as ones set, so the field ends up holding the value
        // whatever was there before.
        data[bit / 8] = ((value >> (count - 1 - i)) & 1U) != 0
                            ? static_cast<std::uint8_t>(data[bit / 8] | mask)
                            : static_cast<std::uint8_t>(data[bit / 8] & ~mask);
    }
}

class FrameLayouts : public ::testing::TestWithParam<Layout> {};

// The side information's fields lie where GlobalGainBitOffsets says, for each layout: a value
// written there is read back as that granule and channel's global_gain and nothing else.
TEST_P(FrameLayouts, GlobalGainOffsetsAreWhereTheSideInformationReadsThem) {
    std::vector<std::uint8_t> frame = FrameOf(GetParam());
    // Dereferenced without a check, so a header added to the layouts must be one that
    // ReadFrameHeader accepts.
    const FrameHeader header = *ReadFrameHeader(frame);
    const GlobalGainFields fields = GlobalGainBitOffsets(header);
    const std::size_t channels = header.singleChannel() ? 1 : 2;
    // An assertion that stops the test, because the loops below index the fields by this count and
    // by granule and channel.
    ASSERT_EQ(fields.count, GranulesPerFrame(header) * channels);
    for (std::size_t i = 0; i < fields.count; ++i) {
        // Up to four fields get 0x81, 0x92, 0xA3 and 0xB4. They all differ, so swapped granules or
        // channels are noticed, and their top bit is set, so a field that starts a bit too early
        // spills into the one before it.
        SetBits(frame, fields.bits[i], 8, static_cast<std::uint32_t>(0x81 + i * 0x11));
    }
    const auto info = ReadLayer3SideInfo(frame, header);
    ASSERT_TRUE(info);
    for (std::size_t gr = 0; gr < info->granules; ++gr) {
        for (std::size_t ch = 0; ch < info->channels; ++ch) {
            // The offsets run through the channels of one granule before the next granule: in
            // MPEG-1 stereo, granule 1 channel 0 is field 2 and holds 0xA3. In mono the index is
            // the granule itself.
            const std::size_t i = gr * channels + ch;
            const GranuleChannel& coded = info->granule[gr][ch];
            EXPECT_EQ(coded.globalGain, 0x81 + i * 0x11) << "granule " << gr << " channel " << ch;
            EXPECT_EQ(coded.part23Length, 0);
            EXPECT_EQ(coded.bigValues, 0);
            EXPECT_EQ(coded.scalefacCompress, 0);
        }
    }
    EXPECT_EQ(info->mainDataBegin, 0);
    // The offset and size are in bytes and the field offsets in bits, hence the factor of 8.
    const std::size_t sideInfoEnd = (SideInfoOffset(header) + SideInfoSize(header)) * 8;
    // The 8 is the width of global_gain: the last field has to end inside the side information,
    // not just start there.
    EXPECT_LE(fields.bits[fields.count - 1] + 8, sideInfoEnd);
}

// Silence as encoders write it: every byte after the header zero, main_data_begin and
// part2_3_length 0. Neither level finds a fault, frame after frame.
TEST_P(FrameLayouts, SilentFramesAreClean) {
    const std::vector<std::uint8_t> frame = FrameOf(GetParam());
    const FrameHeader header = *ReadFrameHeader(frame);
    Layer3Checks plain(false);
    Layer3Checks thorough(true);
    // Repeated with the same two objects, since later frames are judged against the main data of
    // the earlier ones.
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(plain.check(frame, header), Layer3Fault::None);
        EXPECT_EQ(thorough.check(frame, header), Layer3Fault::None);
    }
}

// A frame whose main data reaches back: the first in its stream has nothing before it.
TEST_P(FrameLayouts, MainDataBeginInTheFirstFrameIsACutStart) {
    std::vector<std::uint8_t> frame = FrameOf(GetParam());
    const FrameHeader header = *ReadFrameHeader(frame);
    // In MPEG-1 the field has 9 bits, so a 1 in its top 8 bits reads as 2. In MPEG-2 and 2.5 it
    // has 8 bits and reads as 1. Either way the frame reaches back before the start of the stream.
    SetBits(frame, SideInfoOffset(header) * 8, 8, 1); // the top bits of main_data_begin
    Layer3Checks checks(true);
    EXPECT_EQ(checks.check(frame, header), Layer3Fault::CutAtStart);
    // The same frame now passes: the frame before it left main data behind, and its part2_3_length
    // of 0 used none of it.
    EXPECT_EQ(checks.check(frame, header), Layer3Fault::None);
    checks.restart();
    EXPECT_EQ(checks.check(frame, header), Layer3Fault::CutAtStart);
}

// The walk reads each frame's side information over the last one's: whatever the last frame
// held (window switching or not, in any granule, two channels or one, two granules or one), the
// next reads as if read afresh.
TEST_P(FrameLayouts, SideInformationReadOverTheLastLeavesNothingOfIt) {
    const FrameHeader header = *ReadFrameHeader(FrameOf(GetParam()));
    const std::size_t sideInfoStart = SideInfoOffset(header);
    const std::size_t sideInfoEnd = sideInfoStart + SideInfoSize(header);
    // Every field of the widest layout set, read before each frame of the layout tested.
    std::vector<std::uint8_t> widest = FrameOf({"Mpeg1Stereo", {0xFF, 0xFB, 0x90, 0x64}, 417});
    const FrameHeader widestHeader = *ReadFrameHeader(widest);
    // The 32 bytes are the side information of an MPEG-1 stereo frame without a CRC, directly
    // after the 4 header bytes. All ones leave something in each field that a careless second read
    // could keep.
    std::fill(widest.begin() + 4, widest.begin() + 4 + 32, std::uint8_t{0xFF});
    Layer3SideInfo reused;
    // A fixed seed gives the same bytes on each run, so a failing round can be repeated.
    std::uint32_t state = 0x1234567;
    for (int round = 0; round < 64; ++round) {
        std::vector<std::uint8_t> frame = FrameOf(GetParam());
        for (std::size_t at = sideInfoStart; at < sideInfoEnd; ++at) {
            // The unsigned arithmetic wraps at 32 bits, as the generator needs. The bytes are
            // taken from bits 16 to 23 because the lowest bits of such a generator repeat after
            // very few steps.
            state = state * 1103515245U + 12345U;
            // Every bit set now and then, so that no field is ever only zero.
            frame[at] =
                round % 8 == 0 ? std::uint8_t{0xFF} : static_cast<std::uint8_t>(state >> 16);
        }
        const auto fresh = ReadLayer3SideInfo(frame, header);
        ASSERT_TRUE(fresh);
        // Odd rounds read over the all-ones stereo frame, which may have more granules or channels
        // than the layout tested. Even rounds read over the previous round's frame, so a change
        // between frames of one layout is covered too.
        if (round % 2 == 1) {
            ASSERT_TRUE(ReadLayer3SideInfo(widest, widestHeader, reused));
        }
        ASSERT_TRUE(ReadLayer3SideInfo(frame, header, reused));
        ASSERT_EQ(reused.mainDataBegin, fresh->mainDataBegin) << "round " << round;
        ASSERT_EQ(reused.privateBits, fresh->privateBits) << "round " << round;
        // Compared as a whole, not only for the channels present, so a mono or MPEG-2 frame must
        // also clear what the wide MPEG-1 frame left here.
        ASSERT_EQ(reused.scfsi, fresh->scfsi) << "round " << round;
        ASSERT_EQ(reused.granules, fresh->granules);
        ASSERT_EQ(reused.channels, fresh->channels);
        // Only the granules and channels the frame has are compared; entries beyond those counts
        // may hold old values.
        for (std::size_t gr = 0; gr < fresh->granules; ++gr) {
            for (std::size_t ch = 0; ch < fresh->channels; ++ch) {
                ASSERT_TRUE(reused.granule[gr][ch] == fresh->granule[gr][ch])
                    << "round " << round << ", granule " << gr << " channel " << ch;
            }
        }
    }
    // Bytes that end before the side information does leave what was read before.
    const Layer3SideInfo before = reused;
    std::vector<std::uint8_t> cut = FrameOf(GetParam());
    // One byte short of the side information's end, the longest input that must still be refused.
    // The bytes after its header are zero, so a reader that stored fields before noticing the end
    // would overwrite the last round's values with zeros.
    cut.resize(sideInfoEnd - 1);
    EXPECT_FALSE(ReadLayer3SideInfo(cut, header, reused));
    EXPECT_FALSE(ReadLayer3SideInfo(cut, header));
    EXPECT_EQ(reused.mainDataBegin, before.mainDataBegin);
    EXPECT_TRUE(reused.granule[0][0] == before.granule[0][0]);
}

INSTANTIATE_TEST_SUITE_P(Layer3, FrameLayouts,
                         ::testing::Values(Layout{"Mpeg1Stereo", {0xFF, 0xFB, 0x90, 0x64}, 417},
                                           Layout{"Mpeg1Mono", {0xFF, 0xFB, 0x90, 0xC4}, 417},
                                           Layout{"Mpeg1StereoCrc", {0xFF, 0xFA, 0x90, 0x64}, 417},
                                           Layout{"Mpeg2Stereo", {0xFF, 0xF3, 0x80, 0x64}, 208},
                                           Layout{"Mpeg2MonoCrc", {0xFF, 0xF2, 0x80, 0xC4}, 208},
                                           Layout{"Mpeg25Mono", {0xFF, 0xE3, 0x28, 0xC4}, 144}),
                         [](const ::testing::TestParamInfo<Layout>& info) {
                             // GoogleTest makes the test's name from this, so the layout names
                             // must be unique and use only letters, digits and underscores.
                             return std::string(info.param.name);
                         });

struct ScaleFactorCase {
    const char* name;
    std::vector<std::uint8_t> header;
    std::uint16_t scalefacCompress;
    bool shortBlocks;
    bool mixed;
    std::size_t granule;
    std::size_t channel;
    // One bit for each of the four scale factor band groups; a set bit means granule 1 takes that
    // group over from granule 0 and codes no bits for it.
    std::uint8_t scfsi;
    // The expected total is the sum of bands times bits per band. For "Mpeg1Long", 11 bands of 4
    // bits and 10 of 3 give 74. With lengths 3 and 1 and scfsi 0x9, only the two middle groups of
    // 5 bands are coded: 5 * 3 + 5 * 1 = 20.
    std::size_t bits;
};

void PrintTo(const ScaleFactorCase& row, std::ostream* out) {
    *out << row.name;
}

class ScaleFactorLengths : public ::testing::TestWithParam<ScaleFactorCase> {};

TEST_P(ScaleFactorLengths, CountTheBitsTheStandardGives) {
    const ScaleFactorCase& row = GetParam();
    const FrameHeader header = *ReadFrameHeader(row.header);
    Layer3SideInfo info;
    info.granules = GranulesPerFrame(header);
    // Fixed at two because the rows use stereo headers and some of them ask about channel 1.
    info.channels = 2;
    info.scfsi[row.channel] = row.scfsi;
    GranuleChannel& coded = info.granule[row.granule][row.channel];
    coded.scalefacCompress = row.scalefacCompress;
    // Set together with the block type, as in a real stream, where a short block comes only with
    // window switching. A mixed row sets all three fields.
    coded.windowSwitching = row.shortBlocks;
    coded.blockType = row.shortBlocks ? kShortBlockType : 0;
    coded.mixedBlock = row.mixed;
    // The header and the channel both matter in MPEG-2. With scalefac_compress 359, the left
    // channel has lengths 4, 2, 1 and 3 over 6, 5, 5 and 5 bands, 54 bits. Under intensity stereo
    // the right channel halves the value to 179, giving lengths 4, 5 and 5 over 7 bands each, 98
    // bits.
    EXPECT_EQ(ScaleFactorBits(header, info, row.granule, row.channel), row.bits);
}

// MPEG-1 slen1/slen2 = 4/3 at 15, 3/1 at 11; MPEG-2 at 22.05 kHz, joint stereo with and
// without intensity stereo (mode extension 1 or 2).
INSTANTIATE_TEST_SUITE_P(
    Layer3, ScaleFactorLengths,
    ::testing::Values(
        ScaleFactorCase{"Mpeg1Long", {0xFF, 0xFB, 0x90, 0x64}, 15, false, false, 0, 0, 0, 74},
        ScaleFactorCase{"Mpeg1Short", {0xFF, 0xFB, 0x90, 0x64}, 15, true, false, 0, 0, 0, 126},
        ScaleFactorCase{"Mpeg1Mixed", {0xFF, 0xFB, 0x90, 0x64}, 15, true, true, 0, 0, 0, 122},
        ScaleFactorCase{"Mpeg1ScfsiIgnoredInGranule0",
                        {0xFF, 0xFB, 0x90, 0x64},
                        11,
                        false,
                        false,
                        0,
                        1,
                        0xF,
                        43},
        ScaleFactorCase{"Mpeg1ScfsiFirstAndLastGroup",
                        {0xFF, 0xFB, 0x90, 0x64},
                        11,
                        false,
                        false,
                        1,
                        1,
                        0x9,
                        20},
        ScaleFactorCase{
            "Mpeg1ScfsiAllGroups", {0xFF, 0xFB, 0x90, 0x64}, 11, false, false, 1, 0, 0xF, 0},
        ScaleFactorCase{"Mpeg1ScfsiNotForShortBlocks",
                        {0xFF, 0xFB, 0x90, 0x64},
                        11,
                        true,
                        false,
                        1,
                        0,
                        0xF,
                        72},
        ScaleFactorCase{"Mpeg2Below400", {0xFF, 0xF3, 0x80, 0x44}, 359, false, false, 0, 1, 0, 54},
        ScaleFactorCase{
            "Mpeg2IntensityRight", {0xFF, 0xF3, 0x80, 0x54}, 359, false, false, 0, 1, 0, 98},
        ScaleFactorCase{
            "Mpeg2IntensityLeftIsPlain", {0xFF, 0xF3, 0x80, 0x54}, 359, false, false, 0, 0, 0, 54},
        ScaleFactorCase{"Mpeg2From400Short",
                        {0xFF, 0xF3, 0x80, 0x44},
                        400 + 4 * 7 + 2,
                        true,
                        false,
                        0,
                        0,
                        0,
                        9 * 1 + 9 * 2 + 12 * 2},
        ScaleFactorCase{"Mpeg2From500Mixed",
                        {0xFF, 0xF3, 0x80, 0x44},
                        511,
                        true,
                        true,
                        0,
                        0,
                        0,
                        15 * 3 + 18 * 2},
        ScaleFactorCase{"Mpeg2IntensityFrom244",
                        {0xFF, 0xF3, 0x80, 0x54},
                        2 * 251,
                        false,
                        false,
                        0,
                        1,
                        0,
                        8 * 2 + 8 * 1}),
    [](const ::testing::TestParamInfo<ScaleFactorCase>& info) {
        return std::string(info.param.name);
    });

// Tables 4 and 14 do not exist: selecting one is a fault in any region that holds pairs, and
// none in a region that is empty. MPEG-1 at 44.1 kHz, long blocks: region0_count 3 and
// region1_count 2 end the first regions at lines 16 and 30; window switching ends the first at
// line 36. The last region ends at twice big_values.
struct TableCase {
    const char* name;
    // One table number for each region, in order. With window switching there are only two
    // regions, so those rows leave the third at 0.
    std::array<std::uint8_t, 3> tables;
    std::uint16_t bigValues;
    bool windowSwitching;
    Layer3Fault fault;
};

void PrintTo(const TableCase& c, std::ostream* out) {
    *out << c.name;
}

class MissingTables : public ::testing::TestWithParam<TableCase> {};

TEST_P(MissingTables, AreAFaultOnlyWhereTheirRegionHoldsPairs) {
    const TableCase& c = GetParam();
    // Its single channel and MPEG-1 version match the one channel and two granules set by hand
    // below; the sampling rate decides where the regions end.
    const FrameHeader header = *ReadFrameHeader(std::vector<std::uint8_t>{0xFF, 0xFB, 0x90, 0xC4});
    Layer3SideInfo info;
    info.granules = 2;
    info.channels = 1;
    for (std::size_t gr = 0; gr < info.granules; ++gr) {
        GranuleChannel& coded = info.granule[gr][0];
        coded.bigValues = c.bigValues;
        coded.windowSwitching = c.windowSwitching;
        coded.blockType = c.windowSwitching ? 1 : 0; // a start block
        coded.tableSelect = c.tables;
        coded.region0Count = c.windowSwitching ? 0 : 3;
        coded.region1Count = c.windowSwitching ? 0 : 2;
    }
    EXPECT_EQ(SideInfoFault(header, info), c.fault);
}

INSTANTIATE_TEST_SUITE_P(
    Layer3, MissingTables,
    ::testing::Values(
        TableCase{"NoneSelected", {1, 2, 3}, 100, false, Layer3Fault::None},
        TableCase{"InTheFirstRegion", {4, 2, 3}, 100, false, Layer3Fault::UnusedTable},
        TableCase{"InTheSecondRegion", {1, 4, 3}, 100, false, Layer3Fault::UnusedTable},
        TableCase{"InTheThirdRegion", {1, 2, 14}, 100, false, Layer3Fault::UnusedTable},
        TableCase{"InAnEmptyThirdRegion", {1, 2, 14}, 10, false, Layer3Fault::None},
        TableCase{"InEmptySecondAndThirdRegions", {1, 4, 14}, 5, false, Layer3Fault::None},
        TableCase{
            "InTheSecondRegionOfASwitchedWindow", {1, 14, 0}, 100, true, Layer3Fault::UnusedTable},
        TableCase{
            "InAnEmptySecondRegionOfASwitchedWindow", {1, 4, 0}, 18, true, Layer3Fault::None}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace quaverly::exact
