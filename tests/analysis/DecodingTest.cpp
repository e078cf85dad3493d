#include "Fixtures.h"
#include "clsMP3time.h"

#include <gtest/gtest.h>

namespace quaverly {
namespace {

using testing::TempFolder;
using testing::WriteFileStartingWith;

struct DecodingCase {
    const char* name;
    const char* header;
    std::int64_t fileSize;
    std::int32_t frameSize;
    std::int32_t frames;
    std::int32_t seconds;
    bool verdict;
};

class Decoding : public ::testing::TestWithParam<DecodingCase> {};

TEST_P(Decoding, DerivesFrameSizeFramesAndSeconds) {
    const DecodingCase& c = GetParam();
    TempFolder folder;
    const std::string file = folder / "a.mp3";
    WriteFileStartingWith(file, c.header, c.fileSize);

    clsMP3time analyser;
    analyser.FileName(file);
    EXPECT_EQ(analyser.refresh(), c.verdict);
    EXPECT_EQ(analyser.FrameSize(), c.frameSize);
    EXPECT_EQ(analyser.Frames(), c.frames);
    EXPECT_EQ(analyser.seconds(), c.seconds);
}

INSTANTIATE_TEST_SUITE_P(
    WorkedExamples, Decoding,
    ::testing::Values(
        DecodingCase{"Mpeg1Layer3Stereo", "FF FB 90 04", 4000000, 417, 9592, 249, true},
        DecodingCase{"Mpeg1Layer3JointStereoNotHalved", "FF FB 90 64", 4000000, 417, 9592, 249,
                     true},
        DecodingCase{"Mpeg1Layer3PaddingIgnored", "FF FB 92 04", 4000000, 417, 9592, 249, true},
        DecodingCase{"Mpeg2JointStereoHalvedOnce", "FF F3 80 64", 4000000, 208, 19231, 500, true},
        DecodingCase{"Mpeg2StereoNotHalved", "FF F3 80 04", 4000000, 417, 9592, 249, true},
        DecodingCase{"Mpeg2DualChannelNotHalved", "FF F3 80 84", 4000000, 417, 9592, 249, true},
        DecodingCase{"Mpeg2SingleChannelHalvedOnce", "FF F3 80 C4", 4000000, 208, 19231, 500,
                     true},
        DecodingCase{"Mpeg25JointStereoHalvedTwice", "FF E3 40 64", 4000000, 104, 38462, 999,
                     true},
        DecodingCase{"Mpeg25SingleChannelHalvedOnce", "FF E3 40 C4", 4000000, 208, 19231, 500,
                     true},
        DecodingCase{"FrameCountHalfGoesToEven", "FF F3 80 64", 3999944, 208, 19230, 499, true},
        DecodingCase{"Mpeg1Layer1", "FF FF 90 04", 4000000, 313, 12780, 332, true},
        DecodingCase{"Mpeg1Layer1Padded", "FF FF 92 04", 4000000, 317, 12618, 328, true},
        DecodingCase{"Mpeg1Layer3At48kHz", "FF FB 94 04", 4000000, 384, 10417, 321, true},
        DecodingCase{"Mpeg1Layer2At32kHz", "FF FD A8 04", 4000000, 864, 4630, 167, true},
        DecodingCase{"TooShortForOneSecond", "FF FB 90 64", 4096, 417, 10, 0, false},
        DecodingCase{"ReservedVersionStopsAtFrameSize", "FF EB 90 64", 4000000, 0, 0, 0, false}),
    [](const ::testing::TestParamInfo<DecodingCase>& info) { return info.param.name; });

} // namespace
} // namespace quaverly
