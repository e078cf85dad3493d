/*
 * Runs clean encodes through the frame checks and, beside them, through a decode of its own, so
 * that the two must agree. Frames go in stream order to one checker without the Huffman pass and
 * one with it, while the test gathers the main data and follows the bit position itself. That main
 * data grows across frames, because a frame may begin its granules in bytes carried by earlier
 * ones. The counts gathered on the way show that a file really holds the features its row claims.
 */
#include "Layer3Corpus.h"

#include "HuffmanTables.h"
#include "Layer3Bands.h"
#include "Layer3Checks.h"
#include "Layer3Huffman.h"
#include "Layer3SideInfo.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace quaverly::testing {
namespace {

using exact::GranuleDecode;
using exact::Layer3Checks;
using exact::Layer3Fault;
using exact::Layer3FaultText;

// A false flag only skips the matching assertion; it does not claim that the feature is absent.
struct CleanFile {
    const char* name;
    bool shortBlocks; // the clicks make the encoder switch, for many granules
    bool escapes;     // tables 16 to 31, whose values 15 carry linbits
};

void PrintTo(const CleanFile& file, std::ostream* out) {
    *out << file.name;
}

// What the frames of a file hold, for the cases that need it to be there.
struct Seen {
    // Counted per granule and channel, so one stereo MPEG-1 frame can add 4.
    std::size_t shortGranules = 0;
    std::size_t escapeRegions = 0;
    std::size_t count1TableB = 0;
};

class CleanEncode : public ::testing::TestWithParam<CleanFile> {};

// Every granule of every frame, read from main data gathered independently of the checks,
// ends exactly at its part2_3_length, and neither level of the checks finds a fault.
TEST_P(CleanEncode, EveryGranuleDecodesToItsLengthAndNoFrameHasAFault) {
    const std::vector<std::uint8_t> data = ReadCorpusFile(GetParam().name);
    const std::vector<AudioFrame> frames = AudioFramesOf(data);
    // Frame collection stops quietly at the first bytes that are no header, so without this a file
    // cut short would pass with hardly any frames tested.
    ASSERT_GT(frames.size(), 20U);
    Layer3Checks plain(false);
    Layer3Checks thorough(true);
    std::vector<std::uint8_t> mainData; // of every frame so far, as decoders count it
    Seen seen;
    for (std::size_t index = 0; index < frames.size(); ++index) {
        const AudioFrame& frame = frames[index];
        const exact::Bytes bytes = BytesOf(data, frame);
        const Layer3Fault plainFault = plain.check(bytes, frame.header);
        const Layer3Fault thoroughFault = thorough.check(bytes, frame.header);
        EXPECT_EQ(plainFault, Layer3Fault::None)
            << "frame " << index << ": " << Layer3FaultText(plainFault);
        EXPECT_EQ(thoroughFault, Layer3Fault::None)
            << "frame " << index << ": " << Layer3FaultText(thoroughFault);

        const auto info = exact::ReadLayer3SideInfo(bytes, frame.header);
        ASSERT_TRUE(info);
        // Keeps the unsigned subtraction below from wrapping when a frame points back before the
        // first gathered byte.
        ASSERT_LE(info->mainDataBegin, mainData.size()) << "frame " << index;
        // Must be worked out before this frame's bytes are appended, as main_data_begin counts
        // back from the end of the earlier ones: with 1000 bytes gathered and a value of 200,
        // decoding starts at bit 6400.
        std::size_t bit = (mainData.size() - info->mainDataBegin) * 8;
        const std::size_t own =
            exact::SideInfoOffset(frame.header) + exact::SideInfoSize(frame.header);
        // Everything up to the frame's end goes in, bytes no granule uses included, because
        // main_data_begin counts those too.
        mainData.insert(mainData.end(), bytes.begin() + static_cast<std::ptrdiff_t>(own),
                        bytes.end());
        for (std::size_t gr = 0; gr < info->granules; ++gr) {
            for (std::size_t ch = 0; ch < info->channels; ++ch) {
                const exact::GranuleChannel& coded = info->granule[gr][ch];
                const GranuleDecode decoded =
                    exact::DecodeGranuleChannel(mainData, bit, frame.header, *info, gr, ch);
                EXPECT_EQ(decoded.outcome, GranuleDecode::Outcome::Fits)
                    << "frame " << index << " granule " << gr << " channel " << ch;
                EXPECT_EQ(decoded.bits, coded.part23Length)
                    << "frame " << index << " granule " << gr << " channel " << ch;
                EXPECT_FALSE(decoded.droppedQuadruple) << "frame " << index;
                EXPECT_LE(decoded.lines, exact::kGranuleLines);
                // Granules and channels lie back to back. Stepping by the coded length, not the
                // decoded one, keeps one failed granule from shifting those after it.
                bit += coded.part23Length;
                seen.shortGranules += coded.shortBlocks() ? 1 : 0;
                seen.count1TableB += coded.count1TableB ? 1 : 0;
                for (const std::uint8_t table : coded.tableSelect) {
                    seen.escapeRegions += exact::PairTableOf(table).linbits > 0 ? 1 : 0;
                }
            }
        }
    }
    if (GetParam().shortBlocks) {
        EXPECT_GE(seen.shortGranules, 20U);
    }
    if (GetParam().escapes) {
        EXPECT_GT(seen.escapeRegions, 0U);
    }
    // Reported only, never asserted.
    RecordProperty("count1TableB", std::to_string(seen.count1TableB));
}

INSTANTIATE_TEST_SUITE_P(
    Layer3, CleanEncode,
    ::testing::Values(
        CleanFile{"cbr128.mp3", false, true}, CleanFile{"cbr320.mp3", false, true},
        CleanFile{"vbr-v2.mp3", false, true}, CleanFile{"abr160.mp3", false, true},
        CleanFile{"crc-cbr128.mp3", false, true}, CleanFile{"mono-v2.mp3", false, true},
        CleanFile{"clicks-v2.mp3", true, true}, CleanFile{"clicks-cbr128.mp3", true, true},
        CleanFile{"mpeg2-22050.mp3", false, true}, CleanFile{"mpeg2-clicks.mp3", true, true},
        CleanFile{"mpeg2-clicks-cbr.mp3", true, true}, CleanFile{"crc-mpeg2.mp3", false, true},
        CleanFile{"mpeg25-8000.mp3", false, true}, CleanFile{"mpeg25-clicks.mp3", true, false},
        CleanFile{"ffmpeg-cbr192.mp3", false, true}, CleanFile{"ffmpeg-vbr.mp3", true, true},
        CleanFile{"ffmpeg-mpeg2.mp3", false, true}),
    [](const ::testing::TestParamInfo<CleanFile>& info) {
        std::string name = info.param.name;
        for (char& c : name) {
            // GoogleTest takes only letters, digits and underscores here, so vbr-v2.mp3 becomes
            // vbr_v2_mp3; names must still differ after that. The cast matters because isalnum is
            // undefined for negative char values.
            c = std::isalnum(static_cast<unsigned char>(c)) != 0 ? c : '_';
        }
        return name;
    });

} // namespace
} // namespace quaverly::testing
