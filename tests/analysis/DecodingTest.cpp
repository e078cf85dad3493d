/*
 * Checks what one refresh decodes from the four header bytes at the start of a file. Each case
 * writes a file from header bytes and a size, analyses it with a new analyser and compares the
 * getters. One table follows the arithmetic from frame size through frame count to play length and
 * verdict; the other follows flags, small numbers and texts. The numbers build on each other, so a
 * wrong frame size tends to show in frames and seconds too.
 */
#include "Fixtures.h"
#include "clsMP3time.h"

#include <gtest/gtest.h>
#include <ostream>

namespace quaverly {
namespace {

using testing::TempFolder;
using testing::WriteFileStartingWith;

struct DecodingCase {
    const char* name;
    // The second byte holds version and layer, the third bit-rate index, sampling-rate index,
    // padding and private bit, the fourth channel mode, extension and the remaining flags. FF FB
    // 90 04 is MPEG-1 Layer III, 128 kbit/s, 44100 Hz, stereo.
    const char* header;
    std::int64_t fileSize;
    std::int32_t frameSize;
    // File size divided by frame size, rounded to the nearest, with a half going to the even
    // number: 4000000 / 208 is 19230.77 and gives 19231, while 3999944 / 208 is exactly 19230.5
    // and gives 19230.
    std::int32_t frames;
    // Frames divided by a rate that depends on the sampling-rate index, then rounded: 9592 / 38.5
    // is 249.14 and gives 249, 10417 / 32.5 is 320.52 and gives 321.
    std::int32_t seconds;
    bool verdict;
};

void PrintTo(const DecodingCase& c, std::ostream* out) {
    *out << c.name;
}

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
        DecodingCase{"Mpeg1Layer3SingleChannelNotHalved", "FF FB 90 C4", 4000000, 417, 9592, 249,
                     true},
        DecodingCase{"Mpeg2JointStereoHalvedOnce", "FF F3 80 64", 4000000, 208, 19231, 500, true},
        DecodingCase{"Mpeg2StereoNotHalved", "FF F3 80 04", 4000000, 417, 9592, 249, true},
        DecodingCase{"Mpeg2DualChannelNotHalved", "FF F3 80 84", 4000000, 417, 9592, 249, true},
        DecodingCase{"Mpeg2SingleChannelHalvedOnce", "FF F3 80 C4", 4000000, 208, 19231, 500, true},
        DecodingCase{"Mpeg25JointStereoHalvedTwice", "FF E3 40 64", 4000000, 104, 38462, 999, true},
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

struct FieldsCase {
    const char* name;
    const char* header;
    bool Padding;
    bool PrivateBit;
    // The top two bits of the fourth byte: 04 gives 0, 64 gives 1, 84 gives 2 and C4 gives 3.
    std::uint8_t ChannelMode;
    // Decoded for plain stereo too: 14 is 0001 0100, so mode 0 comes with extension 1.
    std::uint8_t ChannelModeExtention;
    bool Copyright;
    bool Original;
    std::uint8_t Emphasis;
    const char* VersionText;
    // The layer id runs backwards: FB holds 1 for Layer III, FD holds 2 for Layer II, FF holds 3
    // for Layer I.
    const char* LayerText;
    const char* ChannelModeText;
    const char* EmphasisText;
};

void PrintTo(const FieldsCase& c, std::ostream* out) {
    *out << c.name;
}

class HeaderFields : public ::testing::TestWithParam<FieldsCase> {};

TEST_P(HeaderFields, DecodeFlagsAndTexts) {
    const FieldsCase& c = GetParam();
    TempFolder folder;
    const std::string file = folder / "a.mp3";
    WriteFileStartingWith(file, c.header, 4000000);

    clsMP3time analyser;
    analyser.FileName(file);
    // The verdict is dropped because the reserved-version case fails and still has fields to
    // compare.
    static_cast<void>(analyser.refresh());
    EXPECT_EQ(analyser.Padding(), c.Padding);
    EXPECT_EQ(analyser.PrivateBit(), c.PrivateBit);
    EXPECT_EQ(analyser.ChannelMode(), c.ChannelMode);
    EXPECT_EQ(analyser.ChannelModeExtention(), c.ChannelModeExtention);
    EXPECT_EQ(analyser.Copyright(), c.Copyright);
    EXPECT_EQ(analyser.Original(), c.Original);
    EXPECT_EQ(analyser.Emphasis(), c.Emphasis);
    EXPECT_EQ(analyser.VersionText(), c.VersionText);
    EXPECT_EQ(analyser.LayerText(), c.LayerText);
    EXPECT_EQ(analyser.ChannelModeText(), c.ChannelModeText);
    EXPECT_EQ(analyser.EmphasisText(), c.EmphasisText);
}

INSTANTIATE_TEST_SUITE_P(
    Headers, HeaderFields,
    ::testing::Values(
        FieldsCase{"Mpeg1Layer3Stereo", "FF FB 90 04", false, false, 0, 0, false, true, 0,
                   "MPEG-1.0", "Layer III", "Stereo", "None"},
        FieldsCase{"JointStereoWithExtension", "FF FB 90 64", false, false, 1, 2, false, true, 0,
                   "MPEG-1.0", "Layer III", "Joint Stereo (Stereo)", "None"},
        FieldsCase{"PaddingBit", "FF FB 92 04", true, false, 0, 0, false, true, 0, "MPEG-1.0",
                   "Layer III", "Stereo", "None"},
        FieldsCase{"PrivateBit", "FF FB 91 04", false, true, 0, 0, false, true, 0, "MPEG-1.0",
                   "Layer III", "Stereo", "None"},
        FieldsCase{"ExtensionLowBitIsNotPrivate", "FF FB 90 14", false, false, 0, 1, false, true, 0,
                   "MPEG-1.0", "Layer III", "Stereo", "None"},
        FieldsCase{"CopyrightAndOriginal", "FF FB 90 0C", false, false, 0, 0, true, true, 0,
                   "MPEG-1.0", "Layer III", "Stereo", "None"},
        FieldsCase{"CopyrightOnly", "FF FB 90 08", false, false, 0, 0, true, false, 0, "MPEG-1.0",
                   "Layer III", "Stereo", "None"},
        FieldsCase{"NoFlags", "FF FB 90 00", false, false, 0, 0, false, false, 0, "MPEG-1.0",
                   "Layer III", "Stereo", "None"},
        FieldsCase{"Emphasis5015", "FF FB 90 01", false, false, 0, 0, false, false, 1, "MPEG-1.0",
                   "Layer III", "Stereo", "50/15 ms"},
        FieldsCase{"EmphasisReserved", "FF FB 90 02", false, false, 0, 0, false, false, 2,
                   "MPEG-1.0", "Layer III", "Stereo", "reserved"},
        FieldsCase{"EmphasisCitJ17", "FF FB 90 03", false, false, 0, 0, false, false, 3, "MPEG-1.0",
                   "Layer III", "Stereo", "CIT J.17"},
        FieldsCase{"DualChannel", "FF FB 90 84", false, false, 2, 0, false, true, 0, "MPEG-1.0",
                   "Layer III", "Dual Channel (Stereo)", "None"},
        FieldsCase{"SingleChannel", "FF FB 90 C4", false, false, 3, 0, false, true, 0, "MPEG-1.0",
                   "Layer III", "Single Channel (Mono)", "None"},
        FieldsCase{"Mpeg2", "FF F3 80 64", false, false, 1, 2, false, true, 0, "MPEG-2.0",
                   "Layer III", "Joint Stereo (Stereo)", "None"},
        FieldsCase{"Mpeg25", "FF E3 40 64", false, false, 1, 2, false, true, 0, "MPEG-2.5",
                   "Layer III", "Joint Stereo (Stereo)", "None"},
        FieldsCase{"Layer2", "FF FD A8 04", false, false, 0, 0, false, true, 0, "MPEG-1.0",
                   "Layer II", "Stereo", "None"},
        FieldsCase{"Layer1", "FF FF 90 04", false, false, 0, 0, false, true, 0, "MPEG-1.0",
                   "Layer I", "Stereo", "None"},
        // Decoding stops right after the layer text: the flags are set, the later texts not.
        FieldsCase{"ReservedVersionStopsAfterLayerText", "FF EB 93 7F", true, true, 1, 3, true,
                   true, 3, "", "Layer III", "", ""}),
    [](const ::testing::TestParamInfo<FieldsCase>& info) { return info.param.name; });

} // namespace
} // namespace quaverly
