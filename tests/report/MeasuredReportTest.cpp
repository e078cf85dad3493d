/*
 * Checks what is read from a stream's first frame header and the report text built from it and a
 * measured result. Most tests start from one hand-made ExactResult, change the fields they are
 * about, and pair it with four header bytes. The header is first checked against the result, and
 * the report is built only from a header that agrees with it. A separate table checks which byte
 * totals count as a constant bit rate.
 */
#include "MeasuredReport.h"

#include "FrameHeader.h"

#include <array>
#include <cstdint>
#include <gtest/gtest.h>
#include <optional>
#include <ostream>
#include <string>

namespace quaverly {
namespace {

using Header = std::array<std::uint8_t, 4>;

// MPEG-1 Layer III at 44100 Hz, 128 kbit/s: 417 bytes a frame, 418 padded.
constexpr Header kPlain = {0xFF, 0xFB, 0x90, 0x64};
// MPEG-1 Layer I at 44100 Hz, 288 kbit/s: 312 bytes a frame, 316 padded (a slot is 4 bytes).
constexpr Header kLayerI = {0xFF, 0xFF, 0x90, 0x04};

// The version, layer and sample rate agree with kPlain, so ReadFirstFrame accepts the two
// together. Length and average rate are fixed and do not follow the arguments: 10 frames of 1152
// samples at 44100 Hz last 261 ms, while 131234 differs from the header's 128000 so that a report
// shows which of the two it used.
ExactResult Measured(std::int64_t frames, std::int64_t frameBytes) {
    ExactResult result;
    result.outcome = ExactOutcome::Measured;
    result.versionBits = 3;
    result.layerBits = 1;
    result.sampleRate = 44100;
    result.samplesPerFrame = 1152;
    result.frames = frames;
    result.frameBytes = frameBytes;
    result.audioBytes = frameBytes;
    result.milliseconds = 261;
    result.averageBitRate = 131234;
    return result;
}

struct RateCase {
    const char* name;
    std::int64_t frameBytes; // of 10 frames
    bool constant;
    Header header = kPlain;
};

// GoogleTest finds this overload by the parameter's type and prints the case name in a failure
// instead of the raw struct.
void PrintTo(const RateCase& c, std::ostream* out) {
    *out << c.name;
}

class BitRateMode : public ::testing::TestWithParam<RateCase> {};

TEST_P(BitRateMode, IsConstantWhenTheBytesFitTheFirstFramesRate) {
    // The assertion has to come before the header is dereferenced, since the reader returns an
    // empty optional for bytes it rejects.
    const std::optional<exact::FrameHeader> header = exact::ReadFrameHeader(GetParam().header);
    ASSERT_TRUE(header);
    EXPECT_EQ(exact::FitsOneBitRate(*header, 10, GetParam().frameBytes), GetParam().constant);
}

INSTANTIATE_TEST_SUITE_P(
    Bytes, BitRateMode,
    ::testing::Values(RateCase{"NoFramePadded", 4170, true}, RateCase{"SomePadded", 4175, true},
                      RateCase{"EveryFramePadded", 4180, true},
                      RateCase{"OneByteMoreThanPadded", 4181, false},
                      RateCase{"OneByteLessThanUnpadded", 4169, false},
                      RateCase{"HigherRatesBetween", 5000, false},
                      RateCase{"LayerIEveryFramePadded", 3160, true, kLayerI},
                      RateCase{"LayerIOneByteMoreThanPadded", 3161, false, kLayerI}),
    [](const ::testing::TestParamInfo<RateCase>& info) { return info.param.name; });

TEST(FirstFrame, GivesEveryFieldOfItsHeader) {
    // byte 1: CRC; byte 2: 128 kbit/s, 44100 Hz, padded, private;
    // byte 3: joint stereo, extension 3, copyright, original, emphasis 3.
    const Header header = {0xFF, 0xFA, 0x93, 0x7F};
    const std::optional<FirstFrame> first = ReadFirstFrame(header, Measured(10, 4170));
    ASSERT_TRUE(first);
    EXPECT_EQ(first->bitRate, 128000);
    EXPECT_EQ(first->channelModeBits, 1);
    EXPECT_EQ(first->modeExtensionBits, 3);
    EXPECT_EQ(first->emphasisBits, 3);
    EXPECT_TRUE(first->padded);
    EXPECT_TRUE(first->privateBit);
    EXPECT_TRUE(first->crcProtected);
    EXPECT_TRUE(first->copyright);
    EXPECT_TRUE(first->original);

    const std::optional<FirstFrame> plain = ReadFirstFrame(kPlain, Measured(10, 4170));
    ASSERT_TRUE(plain);
    // The original flag is left out because 0x64 sets it. The CRC flag is inverted in the stream:
    // the lowest bit of 0xFB is set, which means no CRC, while 0xFA above clears it.
    EXPECT_FALSE(plain->padded || plain->privateBit || plain->crcProtected || plain->copyright);
    EXPECT_EQ(plain->emphasisBits, 0);
    EXPECT_EQ(plain->modeExtensionBits, 2);
}

struct MismatchCase {
    const char* name;
    Header header;
    ExactOutcome outcome;
    std::int32_t sampleRate;
};

void PrintTo(const MismatchCase& c, std::ostream* out) {
    *out << c.name;
}

class NoFirstFrame : public ::testing::TestWithParam<MismatchCase> {};

// The bytes are read again after the analysis: a file changed meanwhile gives nothing rather
// than facts of another stream.
TEST_P(NoFirstFrame, WhereTheBytesAreNotTheMeasuredStreamsHeader) {
    ExactResult result = Measured(10, 4170);
    result.outcome = GetParam().outcome;
    result.sampleRate = GetParam().sampleRate;
    EXPECT_FALSE(ReadFirstFrame(GetParam().header, result));
}

// The first case has a matching header, so the outcome alone must reject it. 0x1B clears the top
// three bits of the second byte and breaks the sync. 0xFD is Layer II at the same version. 0xF3 is
// MPEG-2, where the same rate index means 22050 Hz, so that case differs in rate as well as
// version.
INSTANTIATE_TEST_SUITE_P(
    Headers, NoFirstFrame,
    ::testing::Values(
        MismatchCase{"NotMeasured", kPlain, ExactOutcome::NoAudio, 44100},
        MismatchCase{"NoSync", {0xFF, 0x1B, 0x90, 0x64}, ExactOutcome::Measured, 44100},
        MismatchCase{"OtherRate", kPlain, ExactOutcome::Measured, 48000},
        MismatchCase{"OtherLayer", {0xFF, 0xFD, 0x90, 0x64}, ExactOutcome::Measured, 44100},
        MismatchCase{"OtherVersion", {0xFF, 0xF3, 0x90, 0x64}, ExactOutcome::Measured, 44100}),
    [](const ::testing::TestParamInfo<MismatchCase>& info) { return info.param.name; });

// ASSERT_TRUE works only in functions returning void, so a missing first frame is recorded with
// EXPECT_TRUE and the conditional keeps the empty optional from being dereferenced. The file size
// is 3 GiB, more than a signed 32-bit integer holds, and 3221225472 / 1024 gives the 3,145,728 in
// the report.
std::string ReportOf(const ExactResult& result, const Header& header) {
    const std::optional<FirstFrame> first = ReadFirstFrame(header, result);
    EXPECT_TRUE(first);
    return first ? MeasuredReportText(result, *first, 3221225472LL, "a.mp3", Separators{}) : "";
}

// The rate shown is the header's 128 and not the measured average of 131.234.
TEST(MeasuredReport, DescribesAConstantBitRateByItsRate) {
    EXPECT_EQ(ReportOf(Measured(10, 4170), kPlain), "Results:\n"
                                                    "a.mp3\n"
                                                    "Filesize: 3,145,728 Kb\n"
                                                    "Length: 0 seconds (0:00.261)\n"
                                                    "Version: MPEG-1.0 Layer III\n"
                                                    "Encoding: 128kb 10 frames\n"
                                                    "Audio: 44100hz Joint Stereo (Stereo)\n"
                                                    "Padding: False\n"
                                                    "Private: False\n"
                                                    "CRC Protection: False\n"
                                                    "Copyrighted: False\n"
                                                    "Original: True\n"
                                                    "Emphasis: None\n");
}

// The seconds are cut off, not rounded: 61999 ms reads as 61 seconds, with the rest kept in
// 1:01.999.
TEST(MeasuredReport, GivesTheAverageOfAVariableBitRate) {
    ExactResult result = Measured(10, 5000);
    result.constantBitRate = false;
    result.milliseconds = 61999;
    const std::string report = ReportOf(result, kPlain);
    EXPECT_NE(report.find("\nLength: 61 seconds (1:01.999)\n"), std::string::npos) << report;
    EXPECT_NE(report.find("\nEncoding: VBR, average 131.234kb 10 frames\n"), std::string::npos)
        << report;
}

TEST(MeasuredReport, GivesTheAverageOfAFreeFormatStream) {
    ExactResult result = Measured(10, 5000);
    result.freeFormat = true;
    // A zero upper half of the third byte is the free format index, so the header holds no rate to
    // show and the text falls back on the average.
    const Header freeFormat = {0xFF, 0xFB, 0x00, 0x64};
    const std::string report = ReportOf(result, freeFormat);
    EXPECT_NE(report.find("\nEncoding: free format, average 131.234kb 10 frames\n"),
              std::string::npos)
        << report;
}

} // namespace
} // namespace quaverly
